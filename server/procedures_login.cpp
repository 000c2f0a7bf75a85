// The log-in procedure of the embedded server: whether a user may work on an installation,
// with everything the client keeps of the user for the session.

#include "common/bit_value.h"
#include "server/server_parts.h"
#include "server/sqlite_util.h"

namespace kvserver {

namespace {

// SONUC of ap_LoginKontrolNew.
enum LoginResult {
    loginOk = 0,
    // Unknown code, a terminal number outside 1-12 or a terminal of the account that has no
    // password yet: the installation does not match what the distributor set up.
    loginNotSetUp = 2,
    // The account exists but the distributor has closed it to the program (AKTIF not 'E').
    loginRefused = 3,
    loginWrongPassword = 7,
    // Too many wrong passwords for the code lately: refused without looking at the password.
    loginThrottled = 9,
};

// Wrong passwords for one user code that are tolerated within the window; the next attempt
// is refused until the oldest of them falls out of the window (or a log-in succeeds).
constexpr int kFailedAttemptLimit = 5;
constexpr int kFailedAttemptWindowMinutes = 15;

constexpr int kTerminalCount = 12;

// The columns the client reads, in one order for both kinds of user; those that do not
// apply to the kind stay NULL.
const QStringList& answerColumns() {
    static const QStringList columns = {
        QStringLiteral("SONUC"),
        QStringLiteral("BAGLANTIID"),
        QStringLiteral("CARIDURUM"),
        QStringLiteral("PLSKODU"),
        QStringLiteral("IS_KARGOLIMIT"),
        QStringLiteral("BYEDEK"),
        QStringLiteral("FYEDEK"),
        QStringLiteral("SYEDEK"),
        QStringLiteral("IADEYETKI"),
        QStringLiteral("NETSISADI"),
        QStringLiteral("NETSISFIFRE"),
        QStringLiteral("KULLANICITIPI"),
        QStringLiteral("PLSKISIT"),
        QStringLiteral("ISK_ISACTIVE"),
        QStringLiteral("ISKKISIT_ISACTIVE"),
        QStringLiteral("SIPARIS_MESSAGE"),
        QStringLiteral("POS_MESSAGE"),
        QStringLiteral("ISOZELFIYAT"),
    };
    return columns;
}

bool sameDigest(const QVariant& stored, const QString& sent) {
    const QString s = stored.toString().trimmed();
    return !s.isEmpty() && s.compare(sent.trimmed(), Qt::CaseInsensitive) == 0;
}

// One row of TB_LOGIN per attempt; a failed attempt is closed at once, so only successful
// log-ins stay open until ap_Logout.
qint64 recordAttempt(sqlite3* db, const ProcArgs& args, bool representative, int result) {
    const auto cut = [&](const char* name, int size) {
        return args.text(QString::fromLatin1(name)).left(size);
    };
    Stmt ins(db, QStringLiteral("INSERT INTO TB_LOGIN (KULLANICI_KODU, ISPLASIYER, TERMINALNO, HDDID, CPUID, "
                                "PRODUCTID, WANIP, LANIP, SONUC) "
                                "VALUES (:KOD, :ISPLASIYER, :TERMINALNO, :HDDID, :CPUID, :PRODUCTID, :WANIP, "
                                ":LANIP, :SONUC)"));
    ins.bind(":KOD", cut("GIRISKODU", 35))
        .bind(":ISPLASIYER", representative ? 1 : 0)
        .bind(":TERMINALNO", args.integer(QStringLiteral("TERMINALNO")))
        .bind(":HDDID", cut("HDDID", 100))
        .bind(":CPUID", cut("CPUID", 100))
        .bind(":PRODUCTID", cut("PRODUCTID", 100))
        .bind(":WANIP", cut("WANIP", 20))
        .bind(":LANIP", cut("LANIP", 50))
        .bind(":SONUC", result);
    ins.run();
    Stmt last(db, QStringLiteral("SELECT last_insert_rowid()"));
    last.step();
    const qint64 id = last.integer(0);
    if (result != loginOk) {
        Stmt close(db,
                   QStringLiteral("UPDATE TB_LOGIN SET CIKIS_ZAMANI = GIRIS_ZAMANI WHERE BAGLANTIID = :ID"));
        close.bind(":ID", id).run();
    }
    return id;
}

// Wrong passwords typed for the code within the window since its last successful log-in.
int recentFailures(sqlite3* db, const QString& code) {
    Stmt st(db,
            QStringLiteral("SELECT COUNT(*) FROM TB_LOGIN WHERE KULLANICI_KODU = :KOD AND SONUC = :YANLIS "
                           "AND GIRIS_ZAMANI >= strftime('%Y-%m-%d %H:%M:%f', 'now', 'localtime', :PENCERE) "
                           "AND BAGLANTIID > COALESCE((SELECT MAX(BAGLANTIID) FROM TB_LOGIN "
                           "WHERE KULLANICI_KODU = :KOD AND SONUC = :TAMAM), 0)"));
    st.bind(":KOD", code)
        .bind(":YANLIS", int(loginWrongPassword))
        .bind(":TAMAM", int(loginOk))
        .bind(":PENCERE", QStringLiteral("-%1 minutes").arg(kFailedAttemptWindowMinutes));
    st.step();
    return int(st.integer(0));
}

// The account's state and stored digest against the typed password: a closed account, an
// account without a password on this terminal, a wrong password, or a match.
int passwordResult(const QString& aktif, const QVariant& digest, const ProcArgs& args) {
    if (aktif != QLatin1String("E"))
        return loginRefused;
    if (digest.toString().trimmed().isEmpty())
        return loginNotSetUp;
    if (!sameDigest(digest, args.text(QStringLiteral("PASS"))))
        return loginWrongPassword;
    return loginOk;
}

QVariantList customerAnswer(sqlite3* db, const ProcArgs& args, int* result) {
    QVariantList row(answerColumns().size());
    Stmt st(db,
            QStringLiteral("SELECT CARI_DURUMU, AKTIF, PLASIYER_KODU, IS_KARGOLIMIT, BYEDEK, FYEDEK, SYEDEK, "
                           "IADEYETKI, sifre1, sifre2, sifre3, sifre4, sifre5, sifre6, sifre7, sifre8, "
                           "sifre9, sifre10, sifre11, sifre12 FROM tb_carisabit WHERE CARI_KOD = :KOD"));
    st.bind(":KOD", args.text(QStringLiteral("GIRISKODU")));
    if (!st.step()) {
        *result = loginNotSetUp;
        return row;
    }
    const qint64 terminal = args.integer(QStringLiteral("TERMINALNO"));
    const QVariant digest =
        terminal >= 1 && terminal <= kTerminalCount ? st.column(8 + int(terminal) - 1) : QVariant();
    *result = passwordResult(st.text(1), digest, args);
    row[2] = st.text(0);
    row[3] = st.column(2);
    row[4] = st.integer(3);
    row[5] = st.integer(4);
    row[6] = st.number(5);
    row[7] = st.column(6);
    row[8] = st.column(7);
    return row;
}

QVariantList representativeAnswer(sqlite3* db, const ProcArgs& args, int* result) {
    QVariantList row(answerColumns().size());
    Stmt st(db, QStringLiteral(
                    "SELECT sifre, AKTIF, PLASIYER_KODU, BYEDEK, FYEDEK, SYEDEK, IADEYETKI, NETSISADI, "
                    "NETSISFIFRE, KULLANICITIPI, PLSKISIT, ISK_ISACTIVE, ISKKISIT_ISACTIVE, "
                    "SIPARIS_MESSAGE, POS_MESSAGE, ISOZELFIYAT "
                    "FROM tb_plasiyer WHERE plasiyer_giris_kodu = :KOD"));
    st.bind(":KOD", args.text(QStringLiteral("GIRISKODU")));
    if (!st.step()) {
        *result = loginNotSetUp;
        return row;
    }
    *result = passwordResult(st.text(1), st.column(0), args);
    row[3] = st.column(2);
    row[5] = st.integer(3);
    row[6] = st.number(4);
    row[7] = st.column(5);
    row[8] = st.column(6);
    row[9] = st.column(7);
    row[10] = st.column(8);
    row[11] = st.integer(9);
    row[12] = st.column(10);
    for (int i = 11; i <= 15; ++i)
        row[i + 2] = st.integer(i);
    return row;
}

// ap_LoginKontrolNew :GIRISKODU, :PASS (MD5, 32 hex digits), :TERMINALNO, :ISPLASIYER,
// :ISKONTROL, :HDDID, :CPUID, :PRODUCTID, :WANIP, :LANIP — always one row: SONUC, the log-in
// number BAGLANTIID and, only when the log-in succeeded, the user's columns: whoever guesses
// codes or passwords learns nothing of the account (its ERP login above all). A customer's
// password is the one of the terminal the installation is bound to; a representative has one
// password for every installation.
ProcResult apLoginKontrolNew(sqlite3* db, const ProcArgs& args) {
    const bool representative = bitOn(args.value(QStringLiteral("ISPLASIYER")));
    int result = loginNotSetUp;
    QVariantList row(answerColumns().size());
    if (recentFailures(db, args.text(QStringLiteral("GIRISKODU"))) >= kFailedAttemptLimit) {
        result = loginThrottled;
    } else {
        QVariantList answer =
            representative ? representativeAnswer(db, args, &result) : customerAnswer(db, args, &result);
        if (result == loginOk)
            row = std::move(answer);
    }
    row[0] = result;
    row[1] = recordAttempt(db, args, representative, result);
    ProcResult r;
    r.columns = answerColumns();
    r.rows.append(row);
    return r;
}

} // namespace

void registerLoginProcedures() {
    registerProcedure(QStringLiteral("ap_LoginKontrolNew"), apLoginKontrolNew);
}

} // namespace kvserver
