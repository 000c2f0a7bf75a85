// TfrmUyari / TfrmSorgu and the message seam in front of them.

#include "shell/message_dialogs.h"
#include "support/scripted_presenter.h"
#include "util/messages.h"

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

namespace {

// Answers the modal dialog that is about to open by clicking one of its buttons.
void clickInNextModal(const QString& button) {
    // The timer is posted before the modal call blocks and fires inside the dialog's event loop. A
    // failed QVERIFY here returns only from the lambda, but the failure is still recorded for the
    // test.
    QTimer::singleShot(0, [button] {
        QWidget* modal = QApplication::activeModalWidget();
        QVERIFY(modal);
        auto* b = modal->findChild<QPushButton*>(button);
        QVERIFY(b);
        b->click();
    });
}

} // namespace

// This Qt Test fixture checks the message and question dialogs and the presenter layer that routes
// MesajGoster and SorguOnay to them.
class TestMessageDialogs : public QObject {
    Q_OBJECT

private slots:
    void uyariLayout();
    void uyariIcons_data();
    void uyariIcons();
    void copyButtonPutsTextOnClipboard();
    void sorguLayout();
    void sorguAnswers_data();
    void sorguAnswers();
    void dialogsCentreOnMainWindow();
    void programPresenterOpensTheDialogs();
    void scriptedPresenterReplacesDialogs();
};

void TestMessageDialogs::uyariLayout() {
    TfrmUyari dialog;
    QCOMPARE(dialog.size(), QSize(360, 257));
    QVERIFY(dialog.windowFlags().testFlag(Qt::Tool));
    auto* ok = dialog.findChild<QPushButton*>(QStringLiteral("btnTamam"));
    QVERIFY(ok);
    QCOMPARE(ok->text(), QStringLiteral("Tamam"));
    // Because Tamam is the default button, Return accepts the dialog and closes it.
    QVERIFY(ok->isDefault());
    QCOMPARE(dialog.findChild<QWidget*>(QStringLiteral("pnlIkon"))->width(), 72);
    auto* label = dialog.findChild<QLabel*>(QStringLiteral("lblMesaj"));
    QVERIFY(label->wordWrap());
    QCOMPARE(label->alignment(), Qt::Alignment(Qt::AlignCenter));
    QVERIFY(label->font().bold());
    QCOMPARE(label->font().family(), QStringLiteral("Calibri"));

    dialog.setMessage(QStringLiteral("Stok kartı bulunamadı"), 1);
    dialog.show();
    QTest::keyClick(&dialog, Qt::Key_Return);
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QVERIFY(!dialog.isVisible());
}

void TestMessageDialogs::uyariIcons_data() {
    QTest::addColumn<int>("icon");
    QTest::addColumn<QString>("visible");
    // Icon codes 0, 1 and 2 each show one image. Any other code, such as 7 or -1, shows none.
    QTest::newRow("0 positive") << 0 << "imgOlumlu";
    QTest::newRow("1 attention") << 1 << "imgDikkat";
    QTest::newRow("2 warning") << 2 << "imgUyari";
    QTest::newRow("other: none") << 7 << "";
    QTest::newRow("negative: none") << -1 << "";
}

void TestMessageDialogs::uyariIcons() {
    QFETCH(int, icon);
    QFETCH(QString, visible);
    TfrmUyari dialog;
    dialog.setMessage(QStringLiteral("x"), icon);
    dialog.show();
    for (const QString& name :
         {QStringLiteral("imgOlumlu"), QStringLiteral("imgDikkat"), QStringLiteral("imgUyari")}) {
        auto* img = dialog.findChild<QLabel*>(name);
        QVERIFY(img);
        QCOMPARE(img->isVisible(), name == visible);
        // All three pixmaps are loaded even while hidden, so switching codes never shows a blank
        // icon.
        QVERIFY(!img->pixmap().isNull());
    }
}

void TestMessageDialogs::copyButtonPutsTextOnClipboard() {
    TfrmUyari dialog;
    const QString text = QStringLiteral("Hata : Sipariş numarası İŞĞ-42 zaten kullanılıyor");
    dialog.setMessage(text, 2);
    // The clipboard is filled first so the check proves the button overwrote it. The Turkish
    // characters must survive unchanged.
    QGuiApplication::clipboard()->setText(QStringLiteral("önceki"));
    dialog.findChild<QToolButton*>(QStringLiteral("btnKopyala"))->click();
    QCOMPARE(QGuiApplication::clipboard()->text(), text);
}

void TestMessageDialogs::sorguLayout() {
    TfrmSorgu dialog;
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Onay"));
    QCOMPARE(dialog.size(), QSize(326, 220));
    auto* evet = dialog.findChild<QPushButton*>(QStringLiteral("btnEvet"));
    auto* hayir = dialog.findChild<QPushButton*>(QStringLiteral("btnHayir"));
    QCOMPARE(evet->text(), QStringLiteral("Evet"));
    QCOMPARE(hayir->text(), QStringLiteral("Hayır"));
    QVERIFY(evet->isDefault());
    QVERIFY(!dialog.findChild<QLabel*>(QStringLiteral("imgSoru"))->pixmap().isNull());
    TfrmUyari uyari;
    // The question text uses a larger point size than the warning dialog's message.
    QVERIFY(dialog.findChild<QLabel*>(QStringLiteral("lblMesaj"))->font().pointSize() >
            uyari.findChild<QLabel*>(QStringLiteral("lblMesaj"))->font().pointSize());
}

void TestMessageDialogs::sorguAnswers_data() {
    QTest::addColumn<QString>("action");
    QTest::addColumn<int>("result");
    QTest::newRow("Evet") << "btnEvet" << int(QDialog::Accepted);
    QTest::newRow("Hayır") << "btnHayir" << int(QDialog::Rejected);
    QTest::newRow("Enter answers the default Evet") << "enter" << int(QDialog::Accepted);
    QTest::newRow("Escape") << "escape" << int(QDialog::Rejected);
    QTest::newRow("closing the window") << "close" << int(QDialog::Rejected);
}

void TestMessageDialogs::sorguAnswers() {
    QFETCH(QString, action);
    QFETCH(int, result);
    TfrmSorgu dialog;
    dialog.setMessage(QStringLiteral("Devam edilsin mi?"));
    // The result is reset to -1 so that only the action under test can produce the expected value.
    // Closing the window counts as Rejected.
    dialog.setResult(-1);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    if (action == QLatin1String("escape"))
        QTest::keyClick(&dialog, Qt::Key_Escape);
    else if (action == QLatin1String("enter"))
        QTest::keyClick(&dialog, Qt::Key_Return);
    else if (action == QLatin1String("close"))
        dialog.close();
    else
        dialog.findChild<QPushButton*>(action)->click();
    QCOMPARE(dialog.result(), result);
    QVERIFY(!dialog.isVisible());
}

void TestMessageDialogs::dialogsCentreOnMainWindow() {
    QWidget host;
    host.setGeometry(100, 80, 1000, 700);
    host.show();
    QVERIFY(QTest::qWaitForWindowExposed(&host));
    TfrmSorgu dialog(&host);
    dialog.show();
    const QPoint offset = dialog.frameGeometry().center() - host.frameGeometry().center();
    // The dialog must sit centred on its parent's frame, within 4 px Manhattan distance.
    QVERIFY2(offset.manhattanLength() <= 4,
             qPrintable(QStringLiteral("%1,%2").arg(offset.x()).arg(offset.y())));
    dialog.hide();
}

void TestMessageDialogs::programPresenterOpensTheDialogs() {
    // Any message presenter is cleared so that the program presenter installed next is the one
    // that handles the calls.
    setMessagePresenter(nullptr);
    QWidget host;
    auto dialogs = std::make_unique<DialogPresenter>(&host);
    setProgramPresenter(dialogs.get());
    QString seen;
    QTimer::singleShot(0, [&] {
        auto* modal = QApplication::activeModalWidget();
        QVERIFY(modal);
        seen = modal->objectName() + QLatin1Char('|') +
               modal->findChild<QLabel*>(QStringLiteral("lblMesaj"))->text();
        modal->findChild<QPushButton*>(QStringLiteral("btnTamam"))->click();
    });
    // MesajGoster opens TfrmUyari modally with the given text. The timer reads the text and clicks
    // Tamam.
    MesajGoster(QStringLiteral("Kayıt tamamlandı"), 0);
    QCOMPARE(seen, QStringLiteral("TfrmUyari|Kayıt tamamlandı"));

    clickInNextModal(QStringLiteral("btnEvet"));
    // SorguOnay returns true for Evet and false for Hayır.
    QVERIFY(SorguOnay(QStringLiteral("Silinsin mi?")));
    clickInNextModal(QStringLiteral("btnHayir"));
    QVERIFY(!SorguOnay(QStringLiteral("Silinsin mi?")));

    // A presenter that is freed uninstalls itself: messages fall back to the error stream
    // instead of reaching a dangling presenter.
    dialogs.reset();
    QVERIFY(!QApplication::activeModalWidget());
    // No click is queued here, so this returns only because no dialog opens after the presenter is
    // gone.
    QVERIFY(!SorguOnay(QStringLiteral("Silinsin mi?")));
}

void TestMessageDialogs::scriptedPresenterReplacesDialogs() {
    {
        // The queued answers are yes, then no. The fourth question finds the queue empty.
        ScriptedPresenter presenter({true, false});
        MesajGoster(QStringLiteral("a"), 2);
        QVERIFY(SorguOnay(QStringLiteral("b")));
        QVERIFY(!SorguOnay(QStringLiteral("c")));
        QVERIFY(!SorguOnay(QStringLiteral("d"))); // queue empty: "Hayır"
        messagePresenter().showSystemError(QStringLiteral("Hata"), QStringLiteral("Ini dosyadan okunamadı"));
        // texts records every message, question and system-error text in call order. shown() keeps
        // each message's icon and caption.
        QCOMPARE(presenter.texts(), QStringList({"a", "b", "c", "d", "Ini dosyadan okunamadı"}));
        QCOMPARE(presenter.shown().first().icon, 2);
        QCOMPARE(presenter.shown().last().caption, QStringLiteral("Hata"));
        QCOMPARE(&messagePresenter(), static_cast<MessagePresenter*>(&presenter));
    }
    // Once the scripted presenter leaves scope, it is no longer the active message presenter.
    QVERIFY(dynamic_cast<ScriptedPresenter*>(&messagePresenter()) == nullptr);
}

QTEST_MAIN(TestMessageDialogs)
#include "tst_message_dialogs.moc"
