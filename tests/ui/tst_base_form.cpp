// The editable list base form and its data set: buttons by state, parameterised writes,
// refusals by the window's checks, Enter moving on, and the window freeing itself.

#include "database/sqliteconnection.h"
#include "ui/base_form.h"
#include "ui/kv_grid.h"

#include <QGroupBox>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>
#include <memory>

// Registers the data set's state enum with Qt's meta-type system; QTest::addColumn and QFETCH in
// buttonsFollowTheState need it to carry EditDataSet::State as a data column.
Q_DECLARE_METATYPE(EditDataSet::State)

namespace {

// Reads the whole table in insertion order (inckeyno) as "code=meaning" texts, so checks see what
// is stored regardless of the data set's own order; the seeded rows give {"FREN=FERN",
// "DISK=DİSK"}.
QStringList words(Connection& db) {
    QStringList out;
    ResultSet rs = db.query(QStringLiteral("select d_kelime, y_kelime from tb_kelime order by inckeyno"));
    while (rs.next())
        out << rs.text(QStringLiteral("d_kelime")) + QLatin1Char('=') + rs.text(QStringLiteral("y_kelime"));
    return out;
}

} // namespace

// Each test function gets a fresh two-row table: init builds it and cleanup closes the connection,
// while the temporary folder lives for the whole run.
class TestBaseForm : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void buttonsFollowTheState_data();
    void buttonsFollowTheState();

    void insertEditDelete();
    void textIsWrittenAsGiven();
    void cancelLeavesTheTableAlone();
    void beforePostAndBeforeDeleteMayRefuse();
    void gridFollowsTheRows();

    void enterMovesToTheNextControl();
    void closingFreesTheWindow();

private:
    QTemporaryDir dir_;
    std::unique_ptr<SqliteConnection> db_;
};

// The old file is removed first because the folder outlives each test; recreating it resets the
// AUTOINCREMENT key, so the seeded rows get keys 1 and 2 and the next append gets 3, as
// insertEditDelete expects.
void TestBaseForm::init() {
    QVERIFY(dir_.isValid());
    QFile::remove(dir_.filePath(QStringLiteral("form.db")));
    db_ = SqliteConnection::create(dir_.filePath(QStringLiteral("form.db")), QStringLiteral("TEST.t1.v1"));
    db_->exec(QStringLiteral("create table tb_kelime (inckeyno INTEGER PRIMARY KEY AUTOINCREMENT, "
                             "d_kelime VARCHAR(50), y_kelime VARCHAR(250))"));
    db_->exec(QStringLiteral("insert into tb_kelime (d_kelime, y_kelime) values ('FREN', 'FERN')"));
    db_->exec(QStringLiteral("insert into tb_kelime (d_kelime, y_kelime) values ('DISK', 'DİSK')"));
}

// Closing the connection here releases form.db before the next init removes and recreates it.
void TestBaseForm::cleanup() {
    db_.reset();
}

// Each row's steps run in order on an open data set. For example, "open,append,set,post" adds a
// record with the button, sets a field, saves with the button and ends in Browse, where only add
// and delete are enabled ("1100").
void TestBaseForm::buttonsFollowTheState_data() {
    QTest::addColumn<QString>("steps");
    QTest::addColumn<EditDataSet::State>("state");
    QTest::addColumn<QString>("enabled"); // Ekle, Sil, Kaydet, Vazgeç as 1/0

    QTest::newRow("closed") << "" << EditDataSet::State::Inactive << "0000";
    QTest::newRow("browse") << "open" << EditDataSet::State::Browse << "1100";
    QTest::newRow("edit") << "open,edit" << EditDataSet::State::Edit << "0011";
    QTest::newRow("insert") << "open,append" << EditDataSet::State::Insert << "0011";
    QTest::newRow("after save") << "open,append,set,post" << EditDataSet::State::Browse << "1100";
    QTest::newRow("after cancel") << "open,edit,cancel" << EditDataSet::State::Browse << "1100";
    QTest::newRow("closed again") << "open,edit,cancel,close" << EditDataSet::State::Inactive << "0000";
}

void TestBaseForm::buttonsFollowTheState() {
    QFETCH(QString, steps);
    QFETCH(EditDataSet::State, state);
    QFETCH(QString, enabled);

    // The form is the data set's parent, so deleting the form at the end also frees the data set;
    // the QPointer turns null if the form has already gone, and deleting null does nothing.
    auto* form = new TBaseForm;
    QPointer<TBaseForm> guard(form);
    auto* ds = new EditDataSet(*db_, QStringLiteral("tb_kelime"), QStringLiteral("inckeyno"), form);
    form->setDataSet(ds);
    // SkipEmptyParts turns the "closed" row's empty text into no steps, leaving the data set
    // Inactive. append, post and cancel go through the form's buttons, the rest straight to the
    // data set, so both routes must move the state.
    for (const QString& step : steps.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        if (step == QLatin1String("open"))
            ds->open();
        else if (step == QLatin1String("edit"))
            ds->edit();
        else if (step == QLatin1String("append"))
            form->btnKayitEkle()->click();
        else if (step == QLatin1String("set"))
            ds->setValue(QStringLiteral("d_kelime"), QStringLiteral("YAY"));
        else if (step == QLatin1String("post"))
            form->btnKaydet()->click();
        else if (step == QLatin1String("cancel"))
            form->btnVazgec()->click();
        else if (step == QLatin1String("close"))
            ds->close();
    }
    QCOMPARE(ds->state(), state);
    // QString::number on a bool gives "1" or "0", so the four flags build a text such as "0011" to
    // compare with the data column.
    const QString got = QString::number(form->btnKayitEkle()->isEnabled()) +
                        QString::number(form->btnKayitSil()->isEnabled()) +
                        QString::number(form->btnKaydet()->isEnabled()) +
                        QString::number(form->btnVazgec()->isEnabled());
    QCOMPARE(got, enabled);
    // The same expectation is checked against kayitButtonStates, the state-to-buttons mapping that
    // needs no form, so the form and that function must agree for every state.
    const KayitButtonStates plain = kayitButtonStates(state);
    QCOMPARE(QString::number(plain.kayitEkle) + QString::number(plain.kayitSil) +
                 QString::number(plain.kaydet) + QString::number(plain.vazgec),
             enabled);
    QCOMPARE(form->pnlIslemler()->title(), QStringLiteral("İşlemler"));
    delete guard.data();
}

void TestBaseForm::insertEditDelete() {
    // The data set has no parent here and lives on the stack; opening with "order by d_kelime"
    // makes DISK the first and current record.
    EditDataSet ds(*db_, QStringLiteral("tb_kelime"), QStringLiteral("inckeyno"));
    QSignalSpy states(&ds, &EditDataSet::stateChanged);
    ds.open(QStringLiteral("select * from tb_kelime order by d_kelime"));
    QCOMPARE(ds.recordCount(), 2);
    QCOMPARE(ds.value(QStringLiteral("d_kelime")).toString(), QStringLiteral("DISK"));

    // After post the appended record stays current and carries the key the table assigned (3, the
    // seeded rows having 1 and 2).
    ds.append();
    ds.setValue(QStringLiteral("d_kelime"), QStringLiteral("AKÜ"));
    ds.setValue(QStringLiteral("y_kelime"), QStringLiteral("AKU"));
    ds.post();
    QCOMPARE(words(*db_), (QStringList{"FREN=FERN", "DISK=DİSK", "AKÜ=AKU"}));
    // The new record is the current one, with the key the server gave it.
    QCOMPARE(ds.value(QStringLiteral("d_kelime")).toString(), QStringLiteral("AKÜ"));
    QCOMPARE(ds.value(QStringLiteral("inckeyno")).toInt(), 3);

    // The search text is lower case and the stored code upper case; the test relies on locate
    // matching regardless of case.
    ds.locate(QStringLiteral("d_kelime"), QStringLiteral("fren"));
    ds.setValue(QStringLiteral("y_kelime"), QStringLiteral("FERN,FRN")); // browse -> edit
    QCOMPARE(ds.state(), EditDataSet::State::Edit);
    ds.post();
    QCOMPARE(words(*db_), (QStringList{"FREN=FERN,FRN", "DISK=DİSK", "AKÜ=AKU"}));
    QCOMPARE(ds.value(QStringLiteral("d_kelime")).toString(), QStringLiteral("FREN"));

    // remove deletes the current record, FREN after its edit, so the count falls from 3 to 2.
    ds.remove();
    QCOMPARE(words(*db_), (QStringList{"DISK=DİSK", "AKÜ=AKU"}));
    QCOMPARE(ds.recordCount(), 2);
    // Checked only as a lower bound: append, post, the edit from setValue and its post each change
    // state, and open or remove may add more.
    QVERIFY(states.count() >= 4);
}

// The text holds a quote, a semicolon and a comment marker; it must be stored as given, as a bound
// value.
void TestBaseForm::textIsWrittenAsGiven() {
    EditDataSet ds(*db_, QStringLiteral("tb_kelime"), QStringLiteral("inckeyno"));
    ds.open();
    ds.append();
    const QString text = QStringLiteral("X'); DELETE FROM tb_kelime; --");
    ds.setValue(QStringLiteral("d_kelime"), text);
    ds.post();
    // Three rows show that the DELETE inside the text never ran. The last row ends in "=" because
    // y_kelime was never set and reads back as empty text.
    QCOMPARE(words(*db_).size(), 3);
    QCOMPARE(words(*db_).last(), text + QStringLiteral("="));
}

// Opened without a query, the first record is FREN; setValue in Browse enters Edit, as in
// insertEditDelete.
void TestBaseForm::cancelLeavesTheTableAlone() {
    EditDataSet ds(*db_, QStringLiteral("tb_kelime"), QStringLiteral("inckeyno"));
    ds.open();
    ds.setValue(QStringLiteral("d_kelime"), QStringLiteral("BOZUK"));
    QCOMPARE(ds.value(QStringLiteral("d_kelime")).toString(), QStringLiteral("BOZUK"));
    ds.cancel();
    QCOMPARE(ds.value(QStringLiteral("d_kelime")).toString(), QStringLiteral("FREN"));
    // An appended record dropped by cancel leaves neither the data set nor the table with a third
    // row.
    ds.append();
    ds.setValue(QStringLiteral("d_kelime"), QStringLiteral("YENI"));
    ds.cancel();
    QCOMPARE(ds.recordCount(), 2);
    QCOMPARE(words(*db_), (QStringList{"FREN=FERN", "DISK=DİSK"}));
}

// beforePost refuses while y_kelime is empty, and beforeDelete refuses every time.
void TestBaseForm::beforePostAndBeforeDeleteMayRefuse() {
    EditDataSet ds(*db_, QStringLiteral("tb_kelime"), QStringLiteral("inckeyno"));
    ds.beforePost = [&] { return !ds.value(QStringLiteral("y_kelime")).toString().isEmpty(); };
    ds.beforeDelete = [] { return false; };
    ds.open();
    ds.append();
    ds.setValue(QStringLiteral("d_kelime"), QStringLiteral("YAY"));
    ds.post();
    QCOMPARE(ds.state(), EditDataSet::State::Insert); // refused silently, still being inserted
    // cancel returns to Browse on a stored record, so remove reaches beforeDelete, which refuses;
    // the table keeps both seeded rows.
    ds.cancel();
    ds.remove();
    QCOMPARE(words(*db_), (QStringList{"FREN=FERN", "DISK=DİSK"}));
}

void TestBaseForm::gridFollowsTheRows() {
    auto form = std::make_unique<TBaseForm>();
    // The form frees itself on close (see closingFreesTheWindow); turning that off leaves the
    // unique_ptr as its only owner.
    form->setAttribute(Qt::WA_DeleteOnClose, false);
    auto* ds = new EditDataSet(*db_, QStringLiteral("tb_kelime"), QStringLiteral("inckeyno"), form.get());
    form->setDataSet(ds);
    ds->open();
    KvGrid* grid = form->grdKayit();
    QCOMPARE(grid->objectName(), QStringLiteral("grdKayit"));
    QCOMPARE(grid->gridModel()->totalRows(), 2);
    // Selecting grid row 1 (DISK, in table order) must make it the data set's current row, so the
    // delete button removes DISK and leaves FREN.
    grid->setCurrentIndex(grid->gridModel()->index(1, 0));
    QCOMPARE(ds->currentRow(), 1);
    form->btnKayitSil()->click();
    QCOMPARE(grid->gridModel()->totalRows(), 1);
    QCOMPARE(words(*db_), QStringList{"FREN=FERN"});
}

void TestBaseForm::enterMovesToTheNextControl() {
    auto form = std::make_unique<TBaseForm>();
    form->setAttribute(Qt::WA_DeleteOnClose, false);
    auto* layout = new QVBoxLayout(form->contentArea());
    auto* first = new QLineEdit(form->contentArea());
    auto* second = new QLineEdit(form->contentArea());
    layout->addWidget(first);
    layout->addWidget(second);
    // The window must be shown, exposed and active before focus moves are real;
    // qWaitForWindowExposed waits for the window system.
    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    form->activateWindow();
    first->setFocus();
    QTest::keyClick(first, Qt::Key_Return);
    QCOMPARE(form->focusWidget(), second);
}

// close schedules deletion through the event queue; sending the posted DeferredDelete events runs
// it without an event loop, after which the QPointer is null.
void TestBaseForm::closingFreesTheWindow() {
    QPointer<TBaseForm> form = new TBaseForm;
    form->show();
    form->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(form.isNull());
}

QTEST_MAIN(TestBaseForm)
#include "tst_base_form.moc"
