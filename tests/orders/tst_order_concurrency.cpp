// Orders under load and under kills, with real client processes on one database file:
//  - eight senders at once, 25 orders each: customers alone, and customers sending while their
//    representative fills and sends the same basket;
//  - a sender killed at each named point of a send it reports (after the basket read, inside
//    the order's transaction, before its commit, after it) and of a basket addition: exactly
//    the orders it committed are there, and the next sender goes on from what is left;
//  - senders killed at random points among those, over and over.
// After each: every quantity put into a basket is in exactly one order or still in the basket,
// no basket line is in two orders, order numbers are unique, no order is without lines or has
// totals other than its lines', no sender saw a raw lock error, and the file's integrity is ok.
// The kills land where the sender says it stands, never after a wait on the clock.

#include "database/sqliteconnection.h"
#include "support/demo_database.h"

#include <QProcess>
#include <QRandomGenerator>
#include <QSet>
#include <QtTest>
#include <csignal>
#include <sys/types.h>

namespace {

struct Writer {
    QString customer, plasiyermi, plasiyerKodu;
};

// A sender started with its points: it stops at each and goes on when told to. The order
// numbers it reported on the way are kept.
class PointedSender {
public:
    explicit PointedSender(QProcess* process) : p_(process) {}

    // The next point the sender stands at; empty when it ended or did not say in time.
    QString nextPoint() {
        for (;;) {
            while (!p_->canReadLine())
                if (!p_->waitForReadyRead(30000))
                    return {};
            const QString line = QString::fromUtf8(p_->readLine()).trimmed();
            if (line.startsWith(QLatin1String("P ")))
                return line.mid(2);
            if (line.startsWith(QLatin1String("O ")))
                orders << line.mid(2).toLongLong();
            else
                other << line;
        }
    }
    void goOn() { p_->write("go\n"); }
    void kill() {
        ::kill(pid_t(p_->processId()), SIGKILL);
        p_->waitForFinished(30000);
    }

    QList<qint64> orders; // "O" lines: the orders it heard were written
    QStringList other;    // "F" lines and anything else

private:
    QProcess* p_;
};

} // namespace

class OrderConcurrencyTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<DemoDatabase> demo_;
    std::unique_ptr<SqliteConnection> db_;
    QStringList customers_;
    QHash<QString, QString> representativeOf_;

    double number(const QString& sql) {
        const ResultSet rs = db_->query(sql);
        return rs.value(0, rs.columns().first()).toDouble();
    }

    QProcess* start(const Writer& w, int rounds, quint64 seed, bool points = false) {
        auto* p = new QProcess(this);
        p->setProgram(QStringLiteral(ORDER_SEND_DRIVER));
        QStringList args{demo_->path(),
                         w.customer,
                         w.plasiyermi,
                         w.plasiyerKodu.isEmpty() ? QStringLiteral("-") : w.plasiyerKodu,
                         QString::number(rounds),
                         QString::number(seed)};
        if (points)
            args << QStringLiteral("points");
        p->setArguments(args);
        p->start();
        return p;
    }

    // One more round of a sender after a kill: the database goes on from what was left, and
    // the basket the killed one left behind goes into this order.
    void sendOnce(const Writer& w, quint64 seed) {
        QProcess* p = start(w, 1, seed);
        QVERIFY(p->waitForFinished(60000));
        const QString out = QString::fromUtf8(p->readAllStandardOutput()).trimmed();
        QVERIFY2(out.startsWith(QLatin1String("O ")),
                 qPrintable(out + QString::fromUtf8(p->readAllStandardError())));
        delete p;
        QCOMPARE(db_->query(QStringLiteral("select count(*) as N from tb_sepet where cari_kodu = :C"),
                            {Param(QStringLiteral("C"), w.customer)})
                     .value(0, QStringLiteral("N"))
                     .toInt(),
                 0);
    }

    double ordersMade() { return number(QStringLiteral("select count(*) from test_orders")); }

    // The checks that hold whatever the senders did, for the test customers.
    void checkLedger() {
        // Every quantity added is in an order line or still in the basket, product by product.
        ResultSet diff = db_->query(QStringLiteral(
            "select a.cari_kodu, a.stok_kodu, a.added, "
            "coalesce((select sum(d.miktar) from tb_siparisdetay d where d.cari_kodu = a.cari_kodu and "
            "d.stok_kodu = a.stok_kodu and d.siparis_no in (select siparis_no from test_orders)), 0) as "
            "ordered, "
            "coalesce((select sum(s.miktar) from tb_sepet s where s.cari_kodu = a.cari_kodu and "
            "s.stok_kodu = a.stok_kodu), 0) as waiting "
            "from (select cari_kodu, stok_kodu, sum(miktar) as added from test_adds group by cari_kodu, "
            "stok_kodu) a"));
        QVERIFY(diff.rowCount() > 0);
        while (diff.next()) {
            const double added = diff.value(QStringLiteral("added")).toDouble();
            const double ordered = diff.value(QStringLiteral("ordered")).toDouble();
            const double waiting = diff.value(QStringLiteral("waiting")).toDouble();
            QVERIFY2(qFuzzyCompare(added, ordered + waiting),
                     qPrintable(QStringLiteral("%1 %2: added %3, ordered %4, in basket %5")
                                    .arg(diff.text(QStringLiteral("cari_kodu")),
                                         diff.text(QStringLiteral("stok_kodu")))
                                    .arg(added)
                                    .arg(ordered)
                                    .arg(waiting)));
        }
        // No basket line went into two orders.
        QCOMPARE(
            number(QStringLiteral("select count(*) - count(distinct sepet_inckeyno) from tb_siparisdetay")),
            0.0);
        // Every order has lines, and its gross total is its lines'.
        QCOMPARE(
            number(QStringLiteral("select count(*) from tb_siparis h where not exists "
                                  "(select 1 from tb_siparisdetay d where d.siparis_no = h.siparis_no)")),
            0.0);
        QCOMPARE(
            number(QStringLiteral(
                "select count(*) from tb_siparis h where abs(h.brut_toplam - (select sum(round(d.miktar * "
                "d.brutfiyat, 2)) from tb_siparisdetay d where d.siparis_no = h.siparis_no)) > 0.005")),
            0.0);
        ResultSet integrity = db_->query(QStringLiteral("PRAGMA integrity_check"));
        QCOMPARE(integrity.value(0, integrity.columns().first()).toString(), QStringLiteral("ok"));
    }

private slots:
    void initTestCase() {
        demo_ = std::make_unique<DemoDatabase>(300);
        db_ = demo_->open();
        db_->exec(QStringLiteral("create table test_adds (cari_kodu text, stok_kodu text, miktar float)"));
        // The orders the senders made: those numbered above the bound init() sets.
        db_->exec(QStringLiteral("create table test_bound (last int)"));
        db_->exec(QStringLiteral("create view test_orders as select siparis_no from tb_siparis "
                                 "where siparis_no > (select last from test_bound)"));
        ResultSet rs = db_->query(QStringLiteral("select CARI_KOD, coalesce(PLASIYER_KODU, '') as PLS from "
                                                 "tb_carisabit where CARI_DURUMU not in ('B', 'C') "
                                                 "and PLASIYER_KODU <> '' order by CARI_KOD desc limit 5"));
        while (rs.next()) {
            customers_ << rs.text(QStringLiteral("CARI_KOD"));
            representativeOf_.insert(customers_.last(), rs.text(QStringLiteral("PLS")));
        }
        QCOMPARE(customers_.size(), 5);
        // Their baskets start empty, so that everything in them is the senders'.
        for (const QString& c : customers_)
            db_->exec(QStringLiteral("delete from tb_sepet where cari_kodu = :C"),
                      {Param(QStringLiteral("C"), c)});
    }

    void init() {
        db_->exec(QStringLiteral("delete from test_bound"));
        db_->exec(QStringLiteral(
            "insert into test_bound (last) select coalesce(max(siparis_no), 0) from tb_siparis"));
        db_->exec(QStringLiteral("delete from test_adds"));
        for (const QString& c : customers_)
            db_->exec(QStringLiteral("delete from tb_sepet where cari_kodu = :C"),
                      {Param(QStringLiteral("C"), c)});
    }

    void eightSendersAtOnce() {
        QList<Writer> writers;
        for (int i = 0; i < 3; ++i) {
            writers << Writer{customers_[i], QStringLiteral("H"), QString()};
            writers << Writer{customers_[i], QStringLiteral("E"), representativeOf_.value(customers_[i])};
        }
        writers << Writer{customers_[3], QStringLiteral("H"), QString()};
        writers << Writer{customers_[4], QStringLiteral("E"), representativeOf_.value(customers_[4])};
        QCOMPARE(writers.size(), 8);
        QList<QProcess*> running;
        for (int i = 0; i < writers.size(); ++i)
            running << start(writers[i], 25, quint64(1000 + i));
        QSet<qint64> numbers;
        int sent = 0;
        for (QProcess* p : running) {
            QVERIFY(p->waitForFinished(60000));
            const QString err = QString::fromUtf8(p->readAllStandardError());
            QVERIFY2(p->exitCode() == 0, qPrintable(err));
            QVERIFY2(err.isEmpty(), qPrintable(err));
            const QStringList lines =
                QString::fromUtf8(p->readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
            QCOMPARE(lines.size(), 25);
            for (const QString& line : lines) {
                QVERIFY2(!line.contains(QLatin1String("locked"), Qt::CaseInsensitive), qPrintable(line));
                if (line.startsWith(QLatin1String("O "))) {
                    const qint64 no = line.mid(2).toLongLong();
                    QVERIFY2(!numbers.contains(no), qPrintable(line));
                    numbers.insert(no);
                    ++sent;
                } else {
                    // The only refusal a sender may meet: the other writer of the basket sent it first.
                    QVERIFY2(line.contains(QStringLiteral("seçili ürün yok")), qPrintable(line));
                }
            }
            delete p;
        }
        QVERIFY(sent >= 50); // the two senders that share their basket with nobody never miss
        QCOMPARE(number(QStringLiteral("select count(*) from test_orders")), double(numbers.size()));
        checkLedger();
    }

    // The sender is killed where it says it stands, in its second send (or addition): the orders
    // there are exactly those it committed, and a sender after it goes on.
    void senderKilledAtANamedPoint_data() {
        QTest::addColumn<QString>("at");
        QTest::addColumn<bool>("committed"); // the killed round's order was committed
        QTest::newRow("inside a basket addition") << "added" << false;
        QTest::newRow("after the basket read") << "basket-read" << false;
        QTest::newRow("inside the order's transaction") << "in-transaction" << false;
        QTest::newRow("before the commit") << "before-commit" << false;
        QTest::newRow("after the commit, before the answer") << "sent" << true;
    }
    void senderKilledAtANamedPoint() {
        QFETCH(QString, at);
        QFETCH(bool, committed);
        const Writer w{customers_[0], QStringLiteral("H"), QString()};
        QProcess* process = start(w, 0, 7000, true);
        PointedSender sender(process);
        int seen = 0;
        for (;;) {
            const QString where = sender.nextPoint();
            QVERIFY2(!where.isEmpty(), qPrintable(QStringLiteral("the sender never reached ") + at));
            // A send passes each of its points once; an addition's point comes three times a round.
            const int second = at == QLatin1String("added") ? 4 : 2;
            if (where == at && ++seen == second)
                break;
            sender.goOn();
        }
        sender.kill();
        delete process;
        QVERIFY2(sender.other.isEmpty(), qPrintable(sender.other.join(QLatin1Char('|'))));
        QCOMPARE(sender.orders.size(), 1);
        QCOMPARE(ordersMade(), double(sender.orders.size() + (committed ? 1 : 0)));
        checkLedger();
        sendOnce(w, 7001);
        QCOMPARE(ordersMade(), double(sender.orders.size() + (committed ? 1 : 0) + 1));
        checkLedger();
    }

    // Kills at random points of the senders' work, over and over: whatever got through, nothing
    // is half written and nothing is doubled.
    void senderKilledAtRandomPoints() {
        const Writer w{customers_[0], QStringLiteral("H"), QString()};
        QRandomGenerator random(20261213);
        QSet<qint64> heard;
        for (int i = 0; i < 30; ++i) {
            QProcess* process = start(w, 0, quint64(5000 + i), true);
            PointedSender sender(process);
            const int killAt = int(random.bounded(1, 25));
            for (int n = 1;; ++n) {
                QVERIFY2(!sender.nextPoint().isEmpty(), "the sender stopped on its own");
                if (n == killAt)
                    break;
                sender.goOn();
            }
            sender.kill();
            delete process;
            for (qint64 no : std::as_const(sender.orders)) {
                QVERIFY(!heard.contains(no));
                heard.insert(no);
            }
            for (const QString& line : std::as_const(sender.other))
                QVERIFY2(!line.contains(QLatin1String("locked"), Qt::CaseInsensitive), qPrintable(line));
        }
        checkLedger();
    }
};

QTEST_GUILESS_MAIN(OrderConcurrencyTest)
#include "tst_order_concurrency.moc"
