// Orders under load and under kills, with real client processes on one database file:
//  - eight senders at once, 25 orders each: customers alone, and customers sending while their
//    representative fills and sends the same basket;
//  - one sender killed at random moments, over and over.
// After each: every quantity put into a basket is in exactly one order or still in the basket,
// no basket line is in two orders, order numbers are unique, no order is without lines or has
// totals other than its lines', no sender saw a raw lock error, and the file's integrity is ok.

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

    QProcess* start(const Writer& w, int rounds, quint64 seed) {
        auto* p = new QProcess(this);
        p->setProgram(QStringLiteral(ORDER_SEND_DRIVER));
        p->setArguments({demo_->path(), w.customer, w.plasiyermi,
                         w.plasiyerKodu.isEmpty() ? QStringLiteral("-") : w.plasiyerKodu,
                         QString::number(rounds), QString::number(seed)});
        p->start();
        return p;
    }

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

    void senderKilledAtRandomMoments() {
        const Writer w{customers_[0], QStringLiteral("H"), QString()};
        QRandomGenerator random(20261213);
        int killedRunning = 0;
        for (int i = 0; i < 50; ++i) {
            QProcess* p = start(w, 0, quint64(5000 + i));
            QVERIFY(p->waitForStarted(10000));
            QTest::qSleep(int(random.bounded(20, 140)));
            if (p->state() == QProcess::Running) {
                ::kill(pid_t(p->processId()), SIGKILL);
                ++killedRunning;
            }
            QVERIFY(p->waitForFinished(10000));
            delete p;
        }
        QVERIFY(killedRunning >= 50);
        QVERIFY(number(QStringLiteral("select count(*) from test_orders")) > 0);
        checkLedger();
    }
};

QTEST_GUILESS_MAIN(OrderConcurrencyTest)
#include "tst_order_concurrency.moc"
