// The program's assembly, as main() uses it: put together, logged in on a demo installation,
// closed and torn down twice in one process (the sanitizer run catches a feature or a hook left
// pointing into the first program), with the message seam of a test given through the assembly
// and put back when it goes; the features' pages are made on first use.

#include "catalogue/catalogue_feature.h"
#include "finance/finance_feature.h"
#include "orders/basket_feature.h"
#include "server/demo_generator.h"
#include "session/program_user.h"
#include "session/shell_session.h"
#include "support/assembled_program.h"
#include "support/demo_installation.h"
#include "support/process_seams.h"
#include "support/scripted_presenter.h"
#include "util/messages.h"
#include "util/utilities.h"

#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QPushButton>
#include <QtTest>
#include <optional>

class ProgramAssemblyTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<QTemporaryDir> dir_;
    ModalRunner previousRunner_;
    std::optional<ProcessSeams> seams_;

private slots:
    void init() { seams_.emplace(); }

    void cleanup() {
        seams_.reset();
        dir_.reset();
    }

    void startedAndTornDownTwice() {
        QString database;
        installDemo(dir_, database, previousRunner_, QStringLiteral("musteri"), kvserver::kDemoCustomer.code,
                    kvserver::kDemoCustomer.password);
        for (int round = 0; round < 2; ++round) {
            ScriptedPresenter presenter{{true, true, true}};
            // The seam as the test had it before the program, which gets a presenter of its own.
            MessagePresenter* before = setMessagePresenter(nullptr);
            ScriptedPresenter programs{{true, true, true}};
            setMessagePresenter(before);
            {
                ProgramAssembly::Options options;
                options.presenter = &programs;
                AssembledProgram program(options);
                QCOMPARE(&messagePresenter(), static_cast<MessagePresenter*>(&programs));
                // Nothing of the features' pages is made before the first showing.
                QVERIFY(!program.main.pageIfMade(QStringLiteral("tabFinans")));
                QVERIFY(!program.main.pageIfMade(QStringLiteral("tabSepet")));
                program.start();
                QVERIFY2(program.main.session().GirisBasarili, qPrintable(QString::number(round)));
                QCOMPARE(program.objects.user().CariKodu, QString::fromUtf8(kvserver::kDemoCustomer.code));
                // The steps of the first showing made the pages they work on; a page no step needs
                // waits for its button.
                QVERIFY(program.main.pageIfMade(QStringLiteral("tabArama")));
                QVERIFY(!program.main.pageIfMade(QStringLiteral("TabOemFiyatlar")));
                QVERIFY(!program.main.pageIfMade(QStringLiteral("tabOemWeb")));
                program.main.toolButton(QStringLiteral("btnOemFiyatlar"))->trigger();
                QWidget* oem = program.main.currentPage();
                QVERIFY(oem == program.main.pageIfMade(QStringLiteral("TabOemFiyatlar")) ||
                        oem == program.main.pageIfMade(QStringLiteral("tabOemWeb")));
                program.main.toolButton(QStringLiteral("btnFinans"))->trigger();
                QVERIFY(program.main.pageIfMade(QStringLiteral("tabFinans")));
                QVERIFY(program.feature<BasketFeature>()->basketPage());
                program.main.close();
            }
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            QCOMPARE(&messagePresenter(), before);
        }
    }

    // Qt's own texts speak Turkish from the program's creation on: the file dialogs of the
    // imports and exports, the standard buttons, the edit menus of the text boxes; and only
    // while the program lives.
    void qtTextsAreTurkish() {
        const auto texts = [] {
            QFileDialog dialog;
            dialog.setOption(QFileDialog::DontUseNativeDialog);
            auto* fileName = dialog.findChild<QLabel*>(QStringLiteral("fileNameLabel"));
            QDialogButtonBox buttons(QDialogButtonBox::Cancel);
            return QStringList{fileName ? fileName->text() : QString(),
                               buttons.button(QDialogButtonBox::Cancel)->text(),
                               QCoreApplication::translate("QWidgetTextControl", "&Copy")};
        };
        const QStringList english = texts();
        ScriptedPresenter presenter;
        {
            ProgramAssembly::Options options;
            options.presenter = &presenter;
            AssembledProgram program(options);
            QCOMPARE(texts(), (QStringList{QStringLiteral("Dosya a&dı:"), QStringLiteral("İptal"),
                                           QStringLiteral("&Kopyala")}));
        }
        QCOMPARE(texts(), english);
    }
};

QTEST_MAIN(ProgramAssemblyTest)
#include "tst_program_assembly.moc"
