#include "session/program_active.h"

#include "database/connection.h"
#include "util/messages.h"

namespace {

bool flagOn(const QVariant& value) {
    if (value.isNull())
        return false;
    if (value.typeId() == QMetaType::QString) {
        const QString text = value.toString().trimmed();
        return text == QLatin1String("1") || text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0 ||
               text == QLatin1String("E");
    }
    return value.toBool();
}

} // namespace

bool ProgramAktifMi(Connection& db, int AKullaniciKod, const std::function<void()>& terminate) {
    if (AKullaniciKod != 0 && AKullaniciKod != 1)
        return true;
    ResultSet rs = db.query(QStringLiteral("SELECT PROGRAMMUSTERI_ISPASSIVE,PROGRAMPLASIYER_ISPASSIVE,"
                                           "PROGRAMPASSIVE_MESSAGE FROM TB_AYARLAR"));
    if (!rs.next())
        return true;
    const QString column = AKullaniciKod == 0 ? QStringLiteral("PROGRAMMUSTERI_ISPASSIVE")
                                              : QStringLiteral("PROGRAMPLASIYER_ISPASSIVE");
    if (!flagOn(rs.value(column)))
        return true;
    MesajGoster(rs.text(QStringLiteral("PROGRAMPASSIVE_MESSAGE")), ikonDikkat);
    if (terminate)
        terminate();
    return false;
}
