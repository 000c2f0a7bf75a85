// The demo's overdue debt. The generated payments follow the invoices closely, so on any day the
// money paid covers everything already due; here an older "Vade Farkı Faturası" is added beyond
// what was paid, and it stays open past its due date.

#include "server/demo_aging.h"

#include "server/sqlite_util.h"

#include <QDateTime>
#include <cmath>
#include <cstdio>

namespace kvserver {

void fillOverdueDebt(sqlite3* db, const QDate& today, const std::vector<std::string>& customerCodes) {
    Stmt surplus(db,
                 "SELECT COALESCE(SUM(ALACAK), 0) - COALESCE(SUM(CASE WHEN VADE_TARIHI < ?2 THEN BORC ELSE 0 "
                 "END), 0), MAX(PLASIYER_KODU) FROM TBLCAHAR WHERE CARI_KOD = ?1");
    Stmt ins(db,
             "INSERT INTO TBLCAHAR (CARI_KOD, TARIH, BELGE_NO, ACIKLAMA, PLASIYER_KODU, VADE_TARIHI, BORC, "
             "ALACAK, HAREKET_TURU) VALUES (?,?,?,'Vade Farkı Faturası',?,?,?,0,'G')");
    const QString todayText = storedDateTime(QDateTime(today, QTime(0, 0)));
    for (size_t i = 0; i < customerCodes.size(); ++i) {
        if (i != 0 && i % 4 != 1)
            continue;
        const std::string& kod = customerCodes[i];
        surplus.bindText(1, kod).bindText(2, todayText.toStdString());
        surplus.step();
        const double paidAhead = std::max(0.0, surplus.number(0));
        const std::string rep = surplus.text(1).toStdString();
        surplus.reset();
        // The demo customer owes 18,750.00 past due; the others between 4,000 and 21,100.
        const double overdue = i == 0 ? 18750.0 : 4000.0 + double((i * 137) % 20) * 900.0;
        const QDate date = today.addDays(-100 - int(i % 10));
        char belge[32];
        std::snprintf(belge, sizeof belge, "VFF%04d%07d", today.year(), int(i + 1));
        ins.bindText(1, kod)
            .bindText(2, storedDateTime(QDateTime(date, QTime(0, 0))).toStdString())
            .bindText(3, belge)
            .bindText(4, rep)
            .bindText(5, storedDateTime(QDateTime(date.addDays(30), QTime(0, 0))).toStdString())
            .bindReal(6, std::round((paidAhead + overdue) * 100.0) / 100.0)
            .run();
    }
    Stmt settings(db, "UPDATE tb_ayarlar SET VADE_GECMISGUN = 0");
    settings.run();
}

} // namespace kvserver
