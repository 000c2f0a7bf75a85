// bitOn: one reading of yes/no values for the server procedures and the client, whichever
// form the engine or driver gives them.

#include "common/bit_value.h"

#include <QtTest>

// Data-driven check of bitOn. Each row pairs an input QVariant with the truth value it must give,
// and readsEveryForm runs once per row with that pair.
class TestBitValue : public QObject {
    Q_OBJECT

private slots:
    void readsEveryForm_data();
    void readsEveryForm();
};

void TestBitValue::readsEveryForm_data() {
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<bool>("on");

    QTest::newRow("invalid") << QVariant() << false;
    // A null QVariant that still carries a type must read as off, the same as an invalid one. The
    // rows cover both a text type and an integer type.
    QTest::newRow("NULL text") << QVariant(QMetaType::fromType<QString>()) << false;
    QTest::newRow("NULL integer") << QVariant(QMetaType::fromType<int>()) << false;
    QTest::newRow("bool false") << QVariant(false) << false;
    QTest::newRow("bool true") << QVariant(true) << true;
    QTest::newRow("int 0") << QVariant(0) << false;
    QTest::newRow("int 1") << QVariant(1) << true;
    // Any nonzero number reads as on, whatever its sign or width and whether it is whole or
    // fractional, as the -1, long long 2 and 0.5 rows show.
    QTest::newRow("int -1") << QVariant(-1) << true;
    QTest::newRow("long long 2") << QVariant(qlonglong(2)) << true;
    QTest::newRow("double 0.0") << QVariant(0.0) << false;
    QTest::newRow("double 0.5") << QVariant(0.5) << true;
    QTest::newRow("text 0") << QVariant(QStringLiteral("0")) << false;
    QTest::newRow("text 1") << QVariant(QStringLiteral("1")) << true;
    // Surrounding spaces in text are ignored, so " 1 " and the padded "E " read as on while
    // all-blank text reads as off. Letters and words match regardless of case.
    QTest::newRow("text 1 padded") << QVariant(QStringLiteral(" 1 ")) << true;
    // Numeric text is read by its value, so "0.00" is off just as "0" is.
    QTest::newRow("text 0.00") << QVariant(QStringLiteral("0.00")) << false;
    QTest::newRow("text E") << QVariant(QStringLiteral("E")) << true;
    QTest::newRow("text e") << QVariant(QStringLiteral("e")) << true;
    QTest::newRow("CHAR(1) E padded") << QVariant(QStringLiteral("E ")) << true;
    QTest::newRow("text H") << QVariant(QStringLiteral("H")) << false;
    QTest::newRow("text h") << QVariant(QStringLiteral("h")) << false;
    QTest::newRow("text True") << QVariant(QStringLiteral("True")) << true;
    QTest::newRow("text TRUE") << QVariant(QStringLiteral("TRUE")) << true;
    QTest::newRow("text false") << QVariant(QStringLiteral("false")) << false;
    QTest::newRow("text False") << QVariant(QStringLiteral("False")) << false;
    QTest::newRow("empty text") << QVariant(QString(QLatin1String(""))) << false;
    QTest::newRow("blank text") << QVariant(QStringLiteral("  ")) << false;
    // A longer word that only starts with an accepted letter must not be accepted.
    QTest::newRow("Evet is not a flag") << QVariant(QStringLiteral("Evet")) << false;
    // Byte arrays must follow the same rules as text.
    QTest::newRow("bytes E") << QVariant(QByteArray("E")) << true;
    QTest::newRow("bytes 0") << QVariant(QByteArray("0")) << false;
}

void TestBitValue::readsEveryForm() {
    QFETCH(QVariant, value);
    QFETCH(bool, on);
    QCOMPARE(bitOn(value), on);
}

QTEST_GUILESS_MAIN(TestBitValue)
#include "tst_bit_value.moc"
