/*
 * Reads the passive flag for the user's group from the settings row and, when it is set, shows the
 * stored message and ends the program.
 */
#include "session/program_active.h"

#include "common/bit_value.h"
#include "database/connection.h"
#include "util/messages.h"

bool ProgramAktifMi(Connection& db, int AKullaniciKod, const std::function<void()>& terminate) {
    // Only types 0 and 1 are checked.
    if (AKullaniciKod != 0 && AKullaniciKod != 1)
        return true;
    ResultSet rs = db.query(QStringLiteral("SELECT PROGRAMMUSTERI_ISPASSIVE,PROGRAMPLASIYER_ISPASSIVE,"
                                           "PROGRAMPASSIVE_MESSAGE FROM TB_AYARLAR"));
    // With no settings row the program counts as active.
    if (!rs.next())
        return true;
    const QString column = AKullaniciKod == 0 ? QStringLiteral("PROGRAMMUSTERI_ISPASSIVE")
                                              : QStringLiteral("PROGRAMPLASIYER_ISPASSIVE");
    if (!bitOn(rs.value(column)))
        return true;
    MesajGoster(rs.text(QStringLiteral("PROGRAMPASSIVE_MESSAGE")), ikonDikkat);
    if (terminate)
        terminate();
    return false;
}
