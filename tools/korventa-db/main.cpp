// korventa-db: the administrator's and the developer's window into the distributor database.
//
//   korventa-db create PATH
//   korventa-db demo PATH --products N [--seed S] [--install DIR [--role musteri|plasiyer|destek]]
//   korventa-db sql PATH "statement" [:NAME=value ...]
//   korventa-db call PATH ap_Name [:NAME=value ...]
//   korventa-db serve DIR [--port N]
//
// sql and call go through the same connection seam as the program. Parameter values are
// bound, never spliced into the statement. A value's type is guessed (whole numbers become
// integers, decimals floats, anything else text) unless the name carries a type:
//   :NAME:s=text  :NAME:i=12  :NAME:f=1.5  :NAME:b=1  :NAME:d=2024-05-01T10:00:00  :NAME:null
// and procedure outputs are declared as :NAME:outi, :NAME:outf or :NAME:outs.
//
// serve answers HTTP on 127.0.0.1 with the files of DIR (a demo installation's "content"
// folder of pictures and pages) until it is stopped.
//
// Errors: one line on stderr and a non-zero exit code (1 failure, 2 wrong usage).

#include "content_server.h"
#include "database/sqliteconnection.h"
#include "demo_pictures.h"
#include "korventa_version.h"
#include "server/demo_content.h"
#include "server/demo_generator.h"
#include "server/embedded_server.h"
#include "session/login_installation.h"
#include "util/build_secrets.h"
#include "util/native_settings.h"
#include "util/utilities.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QGuiApplication>
#include <QRegularExpression>
#include <cstdio>
#include <sqlite3.h>

namespace {

// Marks wrong usage: main turns it into exit code 2 with the usage text, and every other error
// into exit code 1.
class UsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Writes UTF-8 to standard output exactly as given; callers add their own line breaks, while err
// adds one itself.
void out(const QString& s) {
    const QByteArray b = s.toUtf8();
    std::fwrite(b.constData(), 1, size_t(b.size()), stdout);
}

void err(const QString& s) {
    const QByteArray b = (s + QLatin1Char('\n')).toUtf8();
    std::fwrite(b.constData(), 1, size_t(b.size()), stderr);
}

// Printed to standard error after a usage error or when no arguments are given, and to standard
// output for --help.
const char* const kUsage =
    "usage:\n"
    "  korventa-db create PATH\n"
    "  korventa-db demo PATH --products N [--seed S] [--install DIR [--role musteri|plasiyer|destek]]\n"
    "  korventa-db sql PATH \"statement\" [:NAME=value ...]\n"
    "  korventa-db call PATH ap_Name [:NAME=value ...]\n"
    "  korventa-db serve DIR [--port N]\n";

// A new database file at path, opened on a raw handle with the current schema.
sqlite3* createDatabase(const QString& path) {
    // The check comes before anything touches the path, so an existing database is never opened or
    // removed here.
    if (QFileInfo::exists(path))
        throw std::runtime_error(QStringLiteral("%1 already exists; korventa-db never overwrites a database.")
                                     .arg(path)
                                     .toStdString());
    // Owner-only from the start, with its -wal and -shm: the file holds every customer's data.
    kvserver::reserveDatabaseFile(path);
    sqlite3* db = nullptr;
    const QByteArray native = QFile::encodeName(path);
    if (sqlite3_open_v2(native.constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) !=
        SQLITE_OK) {
        // sqlite3_open_v2 leaves the handle null only when it cannot allocate one; otherwise the
        // handle holds the error message and must still be closed.
        const std::string msg = db ? sqlite3_errmsg(db) : "out of memory";
        sqlite3_close(db);
        // The file is removed so that a failed create leaves nothing behind and a second try does
        // not stop at the exists check.
        QFile::remove(path);
        throw std::runtime_error(
            QStringLiteral("%1: %2").arg(path, QString::fromStdString(msg)).toStdString());
    }
    try {
        char* e = nullptr;
        // WAL mode is stored in the database file, while foreign_keys applies to this connection;
        // both are set before the schema is built.
        if (sqlite3_exec(db, "PRAGMA journal_mode=WAL; PRAGMA foreign_keys=ON;", nullptr, nullptr, &e) !=
            SQLITE_OK) {
            const std::string msg = e ? e : "sqlite error";
            // SQLite allocates the error text; it is copied before sqlite3_free releases it.
            sqlite3_free(e);
            throw kvserver::ServerError(msg);
        }
        kvserver::createOrMigrate(db);
    } catch (...) {
        sqlite3_close(db);
        QFile::remove(path);
        throw;
    }
    // The caller owns the open handle and must close it with sqlite3_close.
    return db;
}

void removeDatabaseFiles(const QString& path) {
    // Deletes the database with its WAL, shared-memory and rollback companions; files that are not
    // there are skipped.
    for (const char* suffix : {"", "-wal", "-shm", "-journal"})
        QFile::remove(path + QLatin1String(suffix));
}

qint64 parseCount(const QString& option, const QString& value) {
    bool ok = false;
    const qint64 n = value.toLongLong(&ok);
    // "0", "-3" and "abc" are refused as usage errors; "12" gives 12.
    if (!ok || n < 1)
        throw UsageError(
            QStringLiteral("%1 needs a positive whole number, not \"%2\".").arg(option, value).toStdString());
    return n;
}

// The installation identity of a demo installation: the demo customer's (default) or the demo
// representative's.
InstallationIdentity demoIdentity(const QString& role) {
    InstallationIdentity id;
    // destek counts as a representative: it gets representative mode, but the support login's
    // terminal and code.
    const bool support = role == QLatin1String("destek");
    const bool representative = support || role == QLatin1String("plasiyer");
    if (!representative && role != QLatin1String("musteri"))
        throw UsageError(
            QStringLiteral("--role is musteri, plasiyer or destek, not \"%1\".").arg(role).toStdString());
    const kvserver::DemoLogin& login = support          ? kvserver::kDemoSupport
                                       : representative ? kvserver::kDemoRepresentative
                                                        : kvserver::kDemoCustomer;
    id.fGirisSekli =
        representative ? InstallationIdentity::representativeMode : InstallationIdentity::customerMode;
    id.TerminalNo = login.terminal;
    id.KullaniciKodu = QString::fromUtf8(login.code);
    // The demo distributor's initial password of new accounts ("ilk"), kept as its digest.
    id.IlkSifre = Md5Hex(QStringLiteral("ilk"));
    return id;
}

// The demo installation next to the program: the settings that point it at the demo file,
// and the build's secrets file with the installation identity.
void writeInstallation(const QString& dir, const QString& databasePath, const QString& role) {
    if (!QDir().mkpath(dir))
        throw std::runtime_error(QStringLiteral("cannot create the folder %1").arg(dir).toStdString());
    // Written the way the program writes its settings: owner-only, in its own ini format.
    const QString settingsPath = QDir(dir).filePath(QStringLiteral("Ayarlar.ini"));
    // The settings file is loaded first, then only the Engine and Veritabani keys of Connect are
    // set; the absolute path lets the program find the database from any working directory.
    IniDocument ini;
    if (!ini.load(settingsPath))
        throw std::runtime_error(QStringLiteral("cannot read %1").arg(settingsPath).toStdString());
    ini.setValue(QStringLiteral("Connect"), QStringLiteral("Engine"), QStringLiteral("SQLite"));
    ini.setValue(QStringLiteral("Connect"), QStringLiteral("Veritabani"),
                 QFileInfo(databasePath).absoluteFilePath());
    if (!ini.save(settingsPath))
        throw std::runtime_error(QStringLiteral("cannot write %1").arg(settingsPath).toStdString());
    // The build secrets are written first and the identity after them, both into the one secrets
    // file in `dir`, which the error messages name.
    if (!BuildSecrets::demo().save(dir))
        throw std::runtime_error(QStringLiteral("cannot write %1")
                                     .arg(QDir(dir).filePath(BuildSecrets::fileName()))
                                     .toStdString());
    if (!demoIdentity(role).save(dir))
        throw std::runtime_error(QStringLiteral("cannot write the installation identity into %1")
                                     .arg(QDir(dir).filePath(BuildSecrets::fileName()))
                                     .toStdString());
}

int commandCreate(const QStringList& args) {
    if (args.size() != 1)
        throw UsageError("create takes exactly one PATH.");
    // The handle is closed right away; the file keeps the schema that createDatabase built.
    sqlite3* db = createDatabase(args[0]);
    sqlite3_close(db);
    out(QStringLiteral("Created %1 (schema version %2).\n").arg(args[0]).arg(kvserver::schemaVersion()));
    return 0;
}

int commandDemo(const QStringList& args) {
    QString path, installDir, role = QStringLiteral("musteri");
    kvserver::DemoOptions options;
    options.version = QStringLiteral(KORVENTA_VERSION_STRING);
    bool haveProducts = false;
    for (int i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        // Consumes the next argument by advancing i, so an option's value is never taken as the
        // PATH; an option given last throws a usage error.
        const auto value = [&]() -> QString {
            if (i + 1 >= args.size())
                throw UsageError(QStringLiteral("%1 needs a value.").arg(a).toStdString());
            return args[++i];
        };
        if (a == QLatin1String("--products")) {
            options.products = parseCount(a, value());
            haveProducts = true;
        } else if (a == QLatin1String("--seed")) {
            // The seed must also be positive, so --seed 0 is refused; without --seed options.seed
            // keeps its default.
            options.seed = quint64(parseCount(a, value()));
        } else if (a == QLatin1String("--install")) {
            installDir = value();
        } else if (a == QLatin1String("--role")) {
            role = value();
        } else if (a.startsWith(QLatin1String("--")) || !path.isEmpty()) {
            throw UsageError(QStringLiteral("unexpected argument \"%1\".").arg(a).toStdString());
        } else {
            path = a;
        }
    }
    if (path.isEmpty() || !haveProducts)
        throw UsageError("demo needs a PATH and --products N.");
    demoIdentity(role); // a wrong role is refused before anything is written

    QElapsedTimer timer;
    timer.start();
    // Progress goes to standard error, and '\r' rewrites one line in place; standard output keeps
    // only the summary.
    options.progress = [&](qint64 done, qint64 total) {
        std::fprintf(stderr, "\r%lld / %lld products (%.1f s)", static_cast<long long>(done),
                     static_cast<long long>(total), double(timer.elapsed()) / 1000.0);
        std::fflush(stderr);
    };
    // createDatabase refuses an existing file, so demo always starts from an empty database.
    sqlite3* db = createDatabase(path);
    try {
        kvserver::generateDemo(db, options);
    } catch (...) {
        // The line break ends the progress line before the error message; the WAL and
        // shared-memory files are removed along with the database.
        std::fputc('\n', stderr);
        sqlite3_close(db);
        removeDatabaseFiles(path);
        throw;
    }
    sqlite3_close(db);
    std::fputc('\n', stderr);
    // The size reported is that of the main database file.
    const qint64 size = QFileInfo(path).size();
    out(QStringLiteral("Demo database %1: %2 products in %3 s, %4 MB.\n")
            .arg(path)
            .arg(options.products)
            .arg(double(timer.elapsed()) / 1000.0, 0, 'f', 1)
            .arg(double(size) / (1024.0 * 1024.0), 0, 'f', 1));

    if (!installDir.isEmpty()) {
        // The installation is written only after the database is complete; a failure here leaves
        // the database in place.
        writeInstallation(installDir, path, role);
        // The pictures and pages go into the installation's "content" folder, which is the folder
        // serve is meant to be given.
        writeDemoContent(QDir(installDir).filePath(QStringLiteral("content")));
        out(QStringLiteral("Demo installation written to %1.\n").arg(QDir(installDir).absolutePath()));
    }
    out(QStringLiteral("Demo log-ins (role, user code, password, terminal):\n"));
    // Every demo login is listed, whatever --role chose.
    for (const kvserver::DemoLogin& l : kvserver::demoLogins())
        out(QStringLiteral("  %1\t%2\t%3\t%4\n")
                .arg(QString::fromUtf8(l.role), QString::fromUtf8(l.code), QString::fromUtf8(l.password))
                .arg(l.terminal));
    return 0;
}

// ":NAME=value", ":NAME:t=value", ":NAME:null", ":NAME:outX".
Param parseParam(const QString& arg) {
    // The name starts with a letter or underscore, the optional type is lower case, and
    // DotMatchesEverythingOption lets a value hold line breaks.
    static const QRegularExpression form(
        QStringLiteral("^:([A-Za-z_][A-Za-z0-9_]*)(?::([a-z]+))?(?:=(.*))?$"),
        QRegularExpression::DotMatchesEverythingOption);
    const QRegularExpressionMatch m = form.match(arg);
    if (!m.hasMatch())
        throw UsageError(
            QStringLiteral("a parameter is written :NAME=value, not \"%1\".").arg(arg).toStdString());
    const QString name = m.captured(1);
    const QString type = m.captured(2);
    // capturedStart tells ":x=" (empty text) apart from ":x" (no value, an error).
    const bool hasValue = m.capturedStart(3) >= 0;
    const QString v = m.captured(3);
    // The output and null forms need no value, and any value written after them is ignored, so
    // ":n:null=5" binds a NULL of type Text.
    if (type == QLatin1String("outi"))
        return Param::outInt(name);
    if (type == QLatin1String("outf"))
        return Param::outFloat(name);
    if (type == QLatin1String("outs"))
        return Param::outText(name, 100);
    if (type == QLatin1String("null"))
        return Param::null(name, ParamType::Text);
    if (!hasValue)
        throw UsageError(QStringLiteral("the parameter %1 has no value.").arg(arg).toStdString());
    const auto bad = [&]() {
        // The message names the part before '=', for example ":n:i" for ":n:i=abc".
        return UsageError(QStringLiteral("\"%1\" is not a valid value for %2.")
                              .arg(v, arg.section('=', 0, 0))
                              .toStdString());
    };
    bool ok = true;
    // Typed text is bound exactly as written, empty included.
    if (type == QLatin1String("s"))
        return Param(name, v);
    if (type == QLatin1String("i")) {
        const qint64 n = v.toLongLong(&ok);
        if (!ok)
            throw bad();
        return Param(name, n);
    }
    if (type == QLatin1String("f")) {
        const double d = v.toDouble(&ok);
        if (!ok)
            throw bad();
        return Param(name, d);
    }
    if (type == QLatin1String("b")) {
        // Only "0" and "1" are accepted as booleans.
        if (v != QLatin1String("0") && v != QLatin1String("1"))
            throw bad();
        return Param(name, v == QLatin1String("1"));
    }
    if (type == QLatin1String("d")) {
        // ISO 8601, for example 2024-05-01T10:00:00; text that does not parse is refused.
        const QDateTime d = QDateTime::fromString(v, Qt::ISODate);
        if (!d.isValid())
            throw bad();
        return Param(name, d);
    }
    if (!type.isEmpty())
        throw UsageError(QStringLiteral("unknown parameter type \"%1\" in %2.").arg(type, arg).toStdString());
    // Guessed: codes with leading zeros stay text.
    static const QRegularExpression whole(QStringLiteral("^-?(0|[1-9][0-9]{0,17})$"));
    static const QRegularExpression decimal(QStringLiteral("^-?(0|[1-9][0-9]*)\\.[0-9]+$"));
    // "42" and "-7" become integers, "007" stays text, "1.50" becomes a float, and "1e3" or ".5"
    // stay text.
    if (whole.match(v).hasMatch())
        return Param(name, v.toLongLong());
    if (decimal.match(v).hasMatch())
        return Param(name, v.toDouble());
    return Param(name, v);
}

QString cell(const QVariant& v) {
    // NULL is written only for an invalid or null value, so an empty string still prints as an
    // empty cell.
    if (!v.isValid() || v.isNull())
        return QStringLiteral("NULL");
    QString s;
    switch (v.typeId()) {
    case QMetaType::QDateTime:
        s = v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
        break;
    case QMetaType::QByteArray:
        // Byte arrays print as 0x followed by lower-case hex.
        s = QStringLiteral("0x") + QString::fromLatin1(v.toByteArray().toHex());
        break;
    default:
        s = v.toString();
    }
    // One row per line: tabs and line breaks inside a value are written escaped.
    s.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
    s.replace(QLatin1Char('\t'), QLatin1String("\\t"));
    s.replace(QLatin1Char('\n'), QLatin1String("\\n"));
    s.replace(QLatin1Char('\r'), QLatin1String("\\r"));
    return s;
}

// The header line appears only when the statement returned columns; procedure outputs follow after
// a blank line as :NAME=value.
void printResult(ResultSet& rs) {
    if (rs.columnCount() > 0) {
        out(rs.columns().join(QLatin1Char('\t')) + QLatin1Char('\n'));
        for (const QVariantList& row : rs.rows()) {
            QStringList cells;
            for (const QVariant& v : row)
                cells << cell(v);
            out(cells.join(QLatin1Char('\t')) + QLatin1Char('\n'));
        }
    }
    if (!rs.outputs().isEmpty()) {
        out(QStringLiteral("\n"));
        for (auto it = rs.outputs().cbegin(); it != rs.outputs().cend(); ++it)
            out(QStringLiteral(":%1=%2\n").arg(it.key(), cell(it.value())));
    }
}

std::unique_ptr<SqliteConnection> openExisting(const QString& path) {
    auto conn = std::make_unique<SqliteConnection>();
    conn->open(path, QStringLiteral("korventa-db"));
    return conn;
}

bool returnsRows(const QString& sql) {
    static const QRegularExpression lead(QStringLiteral("^\\s*(SELECT|WITH|PRAGMA|VALUES|EXPLAIN)\\b"),
                                         QRegularExpression::CaseInsensitiveOption);
    // Only the leading keyword decides: "  with x as (...) select ..." is run as a query, and
    // everything else goes to exec.
    return lead.match(sql).hasMatch();
}

int commandSql(const QStringList& args) {
    if (args.size() < 2)
        throw UsageError("sql needs a PATH and a statement.");
    Params params;
    // Parameters are parsed before the database is opened, so a malformed parameter never touches
    // the file.
    for (int i = 2; i < args.size(); ++i)
        params.add(parseParam(args[i]));
    auto conn = openExisting(args[0]);
    if (returnsRows(args[1])) {
        ResultSet rs = conn->query(args[1], params);
        printResult(rs);
    } else {
        const int n = conn->exec(args[1], params);
        // exec returns the number of rows the statement changed.
        out(QStringLiteral("%1 row(s) affected\n").arg(n));
    }
    return 0;
}

int commandCall(const QStringList& args) {
    if (args.size() < 2)
        throw UsageError("call needs a PATH and a procedure name.");
    Params params;
    for (int i = 2; i < args.size(); ++i)
        params.add(parseParam(args[i]));
    auto conn = openExisting(args[0]);
    // The procedure is called by name with the bound parameters; its rows and declared outputs are
    // printed together.
    ResultSet rs = conn->call(args[1], params);
    printResult(rs);
    return 0;
}

int commandServe(const QStringList& args) {
    QString folder;
    int port = kvserver::kDemoContentPort;
    for (int i = 0; i < args.size(); ++i) {
        // --port takes the next argument only when one follows; given last, it falls to the next
        // branch and is refused.
        if (args[i] == QLatin1String("--port") && i + 1 < args.size()) {
            const QString option = args[i++];
            port = int(parseCount(option, args[i]));
        } else if (args[i].startsWith(QLatin1String("--")) || !folder.isEmpty()) {
            throw UsageError(QStringLiteral("unexpected argument \"%1\".").arg(args[i]).toStdString());
        } else {
            folder = args[i];
        }
    }
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        throw UsageError("serve needs a folder DIR.");
    // parseCount has already refused values below 1; this adds the upper bound of a TCP port.
    if (port < 1 || port > 65535)
        throw UsageError("--port takes 1 to 65535.");
    // The file list is fixed here, so files added to the folder later are not served.
    ContentServer server(folder);
    QString problem;
    if (!server.listen(quint16(port), &problem))
        throw std::runtime_error(
            QStringLiteral("cannot listen on 127.0.0.1:%1: %2").arg(port).arg(problem).toStdString());
    out(QStringLiteral("Serving %1 files of %2 on http://127.0.0.1:%3/\n")
            .arg(server.fileCount())
            .arg(QDir(folder).absolutePath())
            .arg(port));
    // The flush makes the line appear at once even when standard output is a pipe, because exec
    // blocks from here on.
    std::fflush(stdout);
    // The event loop runs until the process is stopped, and its return value becomes the exit
    // code.
    return QCoreApplication::exec();
}

} // namespace

int main(int argc, char** argv) {
    // Drawing the demo pictures needs fonts, hence a GUI application; it never opens a window.
    const bool draws = argc > 1 && qstrcmp(argv[1], "demo") == 0;
    if (draws)
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Every command other than demo runs with a plain QCoreApplication, which needs no GUI
    // platform.
    std::unique_ptr<QCoreApplication> app = draws ? std::make_unique<QGuiApplication>(argc, argv)
                                                  : std::make_unique<QCoreApplication>(argc, argv);
    QStringList args = QCoreApplication::arguments().mid(1);
    if (args.isEmpty() || args[0] == QLatin1String("--help") || args[0] == QLatin1String("-h")) {
        std::fputs(kUsage, args.isEmpty() ? stderr : stdout);
        // No arguments is a usage error (exit code 2, text on standard error); --help or -h prints
        // to standard output and exits with 0.
        return args.isEmpty() ? 2 : 0;
    }
    const QString command = args.takeFirst();
    try {
        if (command == QLatin1String("create"))
            return commandCreate(args);
        if (command == QLatin1String("demo"))
            return commandDemo(args);
        if (command == QLatin1String("sql"))
            return commandSql(args);
        if (command == QLatin1String("call"))
            return commandCall(args);
        if (command == QLatin1String("serve"))
            return commandServe(args);
        throw UsageError(QStringLiteral("unknown command \"%1\".").arg(command).toStdString());
    } catch (const UsageError& e) {
        err(QStringLiteral("korventa-db: %1").arg(QString::fromUtf8(e.what())));
        std::fputs(kUsage, stderr);
        return 2;
    } catch (const DbError& e) {
        // A database error is reported through its message() text.
        err(QStringLiteral("korventa-db: %1").arg(e.message()));
        return 1;
    } catch (const std::exception& e) {
        err(QStringLiteral("korventa-db: %1").arg(QString::fromUtf8(e.what())));
        return 1;
    }
}
