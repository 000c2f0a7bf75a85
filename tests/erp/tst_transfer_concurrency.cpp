// One ERP document per order, whoever transfers it, with real client processes on one database
// file:
//  - the approval list's batch and an order's detail window transfer the same orders at once,
//    50 rounds: each order becomes exactly one ERP document, its number is written back, and no
//    order is left waiting or held by a transfer;
//  - a lock set while a batch runs keeps that order out of it, whatever the list showed;
//  - a transfer killed after the ERP saved its document holds the order until its claim is
//    old; then the next transfer, from the list or from the detail window, takes it over and
//    writes the saved document's number back without making a second document.
//
// The test program starts itself as a transferring client, "--client PATH", which reads one
// command a line from its input and answers on its output:
//   batch N...        "Netsis'e Aktar ve Yazdır" for the orders (the list shows them unlocked);
//                     answers "done TRANSFERRED SKIPPED FAILED"
//   detail N...       "Netsis'e Aktar" of each order's detail window; answers "done TRANSFERRED"
//   pause             the next batch or detail run stops before each order: "step I", and goes
//                     on at "go"
//   gate              the next batch or detail run also stops where an order has passed its
//                     checks and a new ERP document is made for it: "gate", on at "go"
//   stop-after-save   the next document saved in the ERP is announced ("saved NO") and the client
//                     then waits to be killed
// Messages the client shows are sent as "msg TEXT" lines; questions are answered "Evet".

#include "erp_fixture.h"
#include "util/messages.h"

#include <QProcess>
#include <QtTest>
#include <cstdlib>
#include <iostream>
#include <string>

namespace {

// ---------------------------------------------------------------------------------------------
// The client process

void say(const QString& line) {
    std::cout << line.toStdString() << std::endl;
}

std::string readCommand() {
    std::string line;
    if (!std::getline(std::cin, line))
        std::_Exit(4); // the test went away
    return line;
}

class AnsweringPresenter final : public MessagePresenter {
public:
    void showMessage(const QString& text, int) override { say(QStringLiteral("msg ") + text); }
    bool askConfirmation(const QString&) override { return true; }
    void showSystemError(const QString& caption, const QString& text) override {
        say(QStringLiteral("msg ") + caption + QStringLiteral(": ") + text);
    }
};

// Whether the gate still waits for the order under way: a transfer asks the ERP for a new
// document to draw the number and again for the document itself, and stops at the first.
bool gateAhead = false;

// The batch's waiting window, stopping before each order until the test says "go".
class SteppedProgress final : public TransferProgress {
public:
    void start(int) override {}
    bool step(int done, int) override {
        gateAhead = true;
        say(QStringLiteral("step %1").arg(done));
        return readCommand() == "go";
    }
    void finish() override {}
};

QList<qint64> ordersOf(const QStringList& words) {
    QList<qint64> out;
    for (qsizetype i = 1; i < words.size(); ++i)
        out << words.at(i).toLongLong();
    return out;
}

int runClient(const QString& path) {
    try {
        SqliteConnection db;
        db.open(path, QStringLiteral("destek.t1.v1"));
        TProperties props;
        props.SeriNo = QStringLiteral("A");
        props.SeriOtomatik = true;
        props.AktarimSirketi = QStringLiteral("TERVADO2026");
        props.NetsisAktarim_Yazdirma = true;
        props.NetsisAktarim_HataGec = true;
        TProgramUser user;
        user.KullaniciKodu = QString::fromLatin1(kvserver::kDemoSupportCode);
        user.KullaniciTipi = 2;
        user.Plasiyermi = QStringLiteral("E");
        user.TicarisetUser = QStringLiteral("NETSIS");
        AnsweringPresenter presenter;
        setMessagePresenter(&presenter);

        EmbeddedErpOptions o;
        o.openConnection = [path](const ErpLogin&) -> std::unique_ptr<Connection> {
            auto c = std::make_unique<SqliteConnection>();
            c->open(path, QString::fromLatin1(kErpApplicationName));
            return c;
        };
        const ErpKernelFactory embedded = embeddedErpFactory(o);
        bool stopAfterSave = false;
        bool paused = false;
        bool gated = false;
        SteppedProgress stepped;

        OrderTransferContext c;
        c.connection = [&db] { return &db; };
        c.user = [&user] { return &user; };
        c.properties = [&props] { return &props; };
        // Where an order has passed its checks and has no document yet, the test may hold the
        // client; after a save it may stop it dead, as a program killed between the ERP's save
        // and the write-back of the order.
        HookedErp::Hooks hooks;
        hooks.newDocument = [&] {
            if (gated && std::exchange(gateAhead, false)) {
                say(QStringLiteral("gate"));
                readCommand();
            }
        };
        hooks.afterSave = [&](const QString& belgeNo) {
            if (!stopAfterSave)
                return;
            say(QStringLiteral("saved ") + belgeNo);
            readCommand();
            std::_Exit(3); // never goes on to the write-back
        };
        c.kernelFactory = HookedErp::over(embedded, hooks);
        c.progress = [&]() -> TransferProgress* { return paused ? &stepped : nullptr; };
        OrderTransfer transfer(c);

        for (;;) {
            const QStringList words =
                QString::fromStdString(readCommand()).split(QLatin1Char(' '), Qt::SkipEmptyParts);
            if (words.isEmpty())
                continue;
            const QString& command = words.first();
            if (command == QLatin1String("quit"))
                return 0;
            if (command == QLatin1String("pause")) {
                paused = true;
            } else if (command == QLatin1String("gate")) {
                gated = true;
            } else if (command == QLatin1String("stop-after-save")) {
                stopAfterSave = true;
            } else if (command == QLatin1String("batch")) {
                QList<ApprovalRow> rows;
                for (qint64 no : ordersOf(words))
                    rows.append({no, QStringLiteral("H")});
                const BatchResult r = transfer.mmNetsisAktar(rows);
                paused = gated = false;
                say(QStringLiteral("done %1 %2 %3").arg(r.transferred).arg(r.skipped).arg(r.failed));
            } else if (command == QLatin1String("detail")) {
                int transferred = 0;
                int step = 0;
                for (qint64 no : ordersOf(words)) {
                    if (paused && !stepped.step(step++, 0))
                        break;
                    SingleTransferRequest req;
                    req.siparisNo = no;
                    req.seri = QStringLiteral("A");
                    req.tarih = QDate::currentDate();
                    if (transfer.actTicari(req) == SingleOutcome::Transferred)
                        ++transferred;
                }
                paused = gated = false;
                say(QStringLiteral("done %1").arg(transferred));
            } else {
                say(QStringLiteral("msg unknown command ") + command);
                return 2;
            }
        }
    } catch (const std::exception& e) {
        say(QStringLiteral("msg ") + QString::fromUtf8(e.what()));
        return 1;
    }
}

// ---------------------------------------------------------------------------------------------
// The test's side

class Client {
public:
    explicit Client(const QString& path) {
        process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process_.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--client"), path});
    }
    ~Client() {
        if (process_.state() != QProcess::NotRunning) {
            process_.write("quit\n");
            if (!process_.waitForFinished(10000))
                process_.kill();
            process_.waitForFinished(10000);
        }
    }
    void send(const QString& command) { process_.write((command + QLatin1Char('\n')).toUtf8()); }
    // The client's next answer other than a message; empty when it ended or went silent.
    QString answer() {
        for (;;) {
            while (!process_.canReadLine()) {
                if (process_.state() == QProcess::NotRunning || !process_.waitForReadyRead(120000))
                    return QString();
            }
            const QString line = QString::fromUtf8(process_.readLine()).trimmed();
            if (line.startsWith(QLatin1String("msg ")))
                messages_ << line.mid(4);
            else
                return line;
        }
    }
    void kill() {
        process_.kill();
        process_.waitForFinished(10000);
    }
    QStringList takeMessages() { return std::exchange(messages_, {}); }

private:
    QProcess process_;
    QStringList messages_;
};

QString numbers(const QList<qint64>& orders) {
    QStringList out;
    for (qint64 no : orders)
        out << QString::number(no);
    return out.join(QLatin1Char(' '));
}

} // namespace

class TransferConcurrencyTest : public QObject {
    Q_OBJECT

private:
    ErpFixture f_;

    int claims() {
        auto rs = f_.db->query(QStringLiteral("SELECT COUNT(*) AS N FROM TB_ORDER_TRANSFER_CLAIM"));
        return rs.next() ? rs.value(QStringLiteral("N")).toInt() : -1;
    }

    // The orders back to waiting, their ERP documents gone, for the next round.
    void reset(const QList<qint64>& orders) {
        for (qint64 no : orders) {
            const Params p{{QStringLiteral("N"), no}, {QStringLiteral("A"), QString::number(no)}};
            f_.db->exec(
                QStringLiteral("DELETE FROM TBLSIPATRA WHERE STHAR_FTIRSIP = '6' AND FISNO IN (SELECT "
                               "FATIRS_NO FROM TBLSIPAMAS WHERE FTIRSIP = '6' AND ACIKLAMA = :A)"),
                p);
            f_.db->exec(QStringLiteral("DELETE FROM TBLFATUEK WHERE FKOD = '6' AND FATIRSNO IN (SELECT "
                                       "FATIRS_NO FROM TBLSIPAMAS WHERE FTIRSIP = '6' AND ACIKLAMA = :A)"),
                        p);
            f_.db->exec(QStringLiteral("DELETE FROM TBLSIPAMAS WHERE FTIRSIP = '6' AND ACIKLAMA = :A"), p);
            f_.db->exec(QStringLiteral("UPDATE tb_siparis SET onaylanmis = 'H', entegre = NULL, entegre_no = "
                                       "NULL, aktaran = NULL, HATAACK = NULL WHERE siparis_no = :N"),
                        p);
        }
    }

private slots:
    void batchAgainstDetailWindow() {
        const QList<qint64> orders = f_.waitingOrders(3);
        QCOMPARE(orders.size(), 3);
        Client list(f_.demo.path()), window(f_.demo.path());
        for (int round = 0; round < 50; ++round) {
            reset(orders);
            // Both stop before each order, and again once they have passed the order's checks
            // and found no document for it: only then do they go on, so that whichever passed
            // the checks writes into the ERP while the other one is at the same order too.
            Client* clients[2] = {&list, &window};
            list.send(QStringLiteral("pause"));
            list.send(QStringLiteral("gate"));
            list.send(QStringLiteral("batch ") + numbers(orders));
            window.send(QStringLiteral("pause"));
            window.send(QStringLiteral("gate"));
            window.send(QStringLiteral("detail ") + numbers(orders));
            QString at[2] = {list.answer(), window.answer()};
            for (int i = 0; i < orders.size(); ++i) {
                QCOMPARE(at[0], QStringLiteral("step %1").arg(i));
                QCOMPARE(at[1], QStringLiteral("step %1").arg(i));
                // Both told at once, or one after the other has passed its checks (or left the
                // order), each in turn first.
                const int mode = (round + i) % 3;
                if (mode == 0) {
                    clients[0]->send(QStringLiteral("go"));
                    clients[1]->send(QStringLiteral("go"));
                    at[0] = clients[0]->answer();
                    at[1] = clients[1]->answer();
                } else {
                    const int first = mode - 1;
                    clients[first]->send(QStringLiteral("go"));
                    at[first] = clients[first]->answer();
                    clients[1 - first]->send(QStringLiteral("go"));
                    at[1 - first] = clients[1 - first]->answer();
                }
                for (int k = 0; k < 2; ++k)
                    if (at[k] == QLatin1String("gate"))
                        clients[k]->send(QStringLiteral("go"));
                for (int k = 0; k < 2; ++k)
                    if (at[k] == QLatin1String("gate"))
                        at[k] = clients[k]->answer();
            }
            const QString& a = at[0];
            const QString& b = at[1];
            const QString seen = QStringLiteral("round %1: list %2 %3; window %4 %5")
                                     .arg(round)
                                     .arg(a, list.takeMessages().join(QLatin1String(" | ")), b,
                                          window.takeMessages().join(QLatin1String(" | ")));
            QVERIFY2(a.startsWith(QLatin1String("done")) && b.startsWith(QLatin1String("done")),
                     qPrintable(seen));
            int transferred = 0;
            transferred += a.split(QLatin1Char(' ')).value(1).toInt();
            transferred += b.split(QLatin1Char(' ')).value(1).toInt();
            for (qint64 no : orders) {
                const QStringList documents = f_.documentsOf(no);
                QVERIFY2(documents.size() == 1, qPrintable(QStringLiteral("order %1 has documents (%2); ")
                                                               .arg(no)
                                                               .arg(documents.join(QLatin1Char(','))) +
                                                           seen));
                QVERIFY2(f_.column(no, QStringLiteral("onaylanmis")) == QLatin1String("E"), qPrintable(seen));
                QCOMPARE(f_.column(no, QStringLiteral("entegre_no")), documents.first());
            }
            QVERIFY2(transferred == orders.size(), qPrintable(seen));
            QCOMPARE(claims(), 0);
        }
    }

    void lockDuringBatchKeepsOrderOut() {
        const QList<qint64> orders = f_.waitingOrders(3);
        QCOMPARE(orders.size(), 3);
        reset(orders);
        Client list(f_.demo.path());
        list.send(QStringLiteral("pause"));
        list.send(QStringLiteral("batch ") + numbers(orders));
        QCOMPARE(list.answer(), QStringLiteral("step 0"));
        list.send(QStringLiteral("go"));
        QCOMPARE(list.answer(), QStringLiteral("step 1"));
        // Sales support locks the third order while the first is being transferred; the list
        // the batch was started from still shows it free.
        QCOMPARE(f_.db->exec(QStringLiteral("update tb_siparis set kilitli='E',kilit_sifre=:sifre,"
                                            "kilit_aciklama=:aciklama,kilit_kullanici=:kullanici "
                                            "where siparis_no=:siparis_no"),
                             {{QStringLiteral("sifre"), QStringLiteral("1234")},
                              {QStringLiteral("aciklama"), QStringLiteral("fiyat sorulacak")},
                              {QStringLiteral("kullanici"), QStringLiteral("satis")},
                              {QStringLiteral("siparis_no"), orders[2]}}),
                 1);
        list.send(QStringLiteral("go"));
        QCOMPARE(list.answer(), QStringLiteral("step 2"));
        list.send(QStringLiteral("go"));
        QCOMPARE(list.answer(), QStringLiteral("done 2 1 0"));
        QCOMPARE(list.takeMessages(), QStringList());
        QCOMPARE(f_.column(orders[0], QStringLiteral("onaylanmis")), QStringLiteral("E"));
        QCOMPARE(f_.column(orders[1], QStringLiteral("onaylanmis")), QStringLiteral("E"));
        QCOMPARE(f_.column(orders[2], QStringLiteral("onaylanmis")), QStringLiteral("H"));
        QCOMPARE(f_.column(orders[2], QStringLiteral("kilitli")), QStringLiteral("E"));
        QCOMPARE(f_.documentsOf(orders[2]), QStringList());
        QCOMPARE(claims(), 0);
        f_.db->exec(
            QStringLiteral("update tb_siparis set kilitli='H',kilit_sifre='' where siparis_no=:siparis_no"),
            {{QStringLiteral("siparis_no"), orders[2]}});
    }

    void staleClaimTakenOver_data() {
        QTest::addColumn<QString>("path");
        QTest::newRow("from the list") << "batch";
        QTest::newRow("from the detail window") << "detail";
    }

    void staleClaimTakenOver() {
        QFETCH(QString, path);
        const qint64 no = f_.waitingOrders(1).value(0);
        QVERIFY(no > 0);
        reset({no});
        QString saved;
        {
            Client dying(f_.demo.path());
            dying.send(QStringLiteral("stop-after-save"));
            dying.send(QStringLiteral("batch %1").arg(no));
            const QString line = dying.answer();
            QVERIFY2(line.startsWith(QLatin1String("saved ")), qPrintable(line));
            saved = line.mid(6);
            dying.kill();
        }
        QCOMPARE(f_.documentsOf(no), QStringList{saved});
        QCOMPARE(f_.column(no, QStringLiteral("onaylanmis")), QStringLiteral("H"));

        Client next(f_.demo.path());
        // While the claim is young its transfer may still be running: the order stays out.
        next.send(path + QStringLiteral(" %1").arg(no));
        QVERIFY(next.answer().startsWith(QLatin1String("done 0")));
        QCOMPARE(f_.column(no, QStringLiteral("onaylanmis")), QStringLiteral("H"));
        QCOMPARE(claims(), 1);
        next.takeMessages();

        // Minutes later (the claim's time moved back instead of waiting for them).
        f_.db->exec(QStringLiteral("UPDATE TB_ORDER_TRANSFER_CLAIM SET CLAIMED_AT = "
                                   "datetime('now', 'localtime', '-10 minutes') WHERE siparis_no = :N"),
                    {{QStringLiteral("N"), no}});
        next.send(path + QStringLiteral(" %1").arg(no));
        QVERIFY(next.answer().startsWith(QLatin1String("done 1")));
        QCOMPARE(f_.column(no, QStringLiteral("onaylanmis")), QStringLiteral("E"));
        QCOMPARE(f_.column(no, QStringLiteral("entegre_no")), saved);
        QCOMPARE(f_.documentsOf(no), QStringList{saved});
        QCOMPARE(claims(), 0);
    }
};

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() == 3 && args.at(1) == QLatin1String("--client"))
        return runClient(args.at(2));
    TransferConcurrencyTest t;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&t, argc, argv);
}

#include "tst_transfer_concurrency.moc"
