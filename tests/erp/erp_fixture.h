#pragma once
// A demo database, a staff user, the settings the transfer reads, and helpers to find and read
// orders, shared by the ERP tests.

#include "database/sqliteconnection.h"
#include "erp/embedded_erp.h"
#include "erp/order_transfer.h"
#include "session/program_user.h"
#include "settings/properties.h"
#include "support/demo_database.h"

#include <QTemporaryDir>

struct ErpFixture {
    DemoDatabase demo{300};
    std::unique_ptr<SqliteConnection> db = demo.open();
    TProperties props;
    TProgramUser user;
    QTemporaryDir printDir;

    ErpFixture() {
        user.KullaniciKodu = QStringLiteral("destek");
        user.KullaniciTipi = 2;
        user.Plasiyermi = QStringLiteral("E");
        user.TicarisetUser = QStringLiteral("NETSIS");
        props.SeriNo = QStringLiteral("A");
        props.AktarimSirketi = QStringLiteral("TERVADO2026");
        props.NetsisAktarim_Yazdirma = true;
    }

    OrderTransferContext context(ErpKernelFactory factory) {
        OrderTransferContext c;
        c.connection = [this] { return db.get(); };
        c.user = [this] { return &user; };
        c.properties = [this] { return &props; };
        c.kernelFactory = std::move(factory);
        return c;
    }

    ErpKernelFactory embedded(bool withPdf = false) {
        EmbeddedErpOptions o;
        const QString path = demo.path();
        o.openConnection = [path](const ErpLogin&) -> std::unique_ptr<Connection> {
            auto c = std::make_unique<SqliteConnection>();
            c->open(path, QString::fromLatin1(kErpApplicationName));
            return c;
        };
        if (withPdf)
            o.printFolder = printDir.path();
        return embeddedErpFactory(o);
    }

    // Waiting, unlocked orders with lines, oldest first.
    QList<qint64> waitingOrders(int n) {
        auto rs = db->query(
            QStringLiteral("SELECT siparis_no FROM tb_siparis s WHERE onaylanmis = 'H' AND kilitli = 'H' "
                           "AND EXISTS (SELECT 1 FROM tb_siparisdetay d WHERE d.siparis_no = "
                           "s.siparis_no) ORDER BY siparis_no"));
        QList<qint64> out;
        while (rs.next() && out.size() < n)
            out << rs.value(QStringLiteral("siparis_no")).toLongLong();
        return out;
    }

    QString column(qint64 no, const QString& name) {
        auto rs = db->query(
            QStringLiteral("SELECT onaylanmis, entegre, entegre_no, aktaran, HATAACK, siparis_yanit, "
                           "kilitli FROM tb_siparis WHERE siparis_no = :N"),
            {{QStringLiteral("N"), no}});
        return rs.next() ? rs.text(name) : QString();
    }

    void set(qint64 no, const QString& assignment) {
        // Test set-up only: fixed assignments written here, never user text.
        db->exec(QStringLiteral("UPDATE tb_siparis SET ") + assignment +
                     QStringLiteral(" WHERE siparis_no = :N"),
                 {{QStringLiteral("N"), no}});
    }

    int count(const QString& sql, const Params& p = {}) {
        auto rs = db->query(sql, p);
        return rs.next() ? rs.value(rs.columns().first()).toInt() : -1;
    }
};
