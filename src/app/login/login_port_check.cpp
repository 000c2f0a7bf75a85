/*
 * Provides a small always-on-top dialog that probes two ports of one host and colours a marker for
 * each. The markers start grey. The first showing queues checkPorts, which runs the supplied probe
 * for the presence port and the database port and records 1 or 0 for each. mark then recolours
 * each marker and gives it a tooltip.
 */
#include "login/login_port_check.h"

#include "shell/shell_windows.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TfrmTransfer::TfrmTransfer(QString host, int sqlPort, Probe probe, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowStaysOnTopHint), host_(std::move(host)), sqlPort_(sqlPort),
      probe_(std::move(probe)) {
    setObjectName(QStringLiteral("TfrmTransfer"));
    setWindowTitle(QStringLiteral("Port Kontrol"));
    auto* grid = new QGridLayout;
    // Each row is a caption and an 18 by 18 label whose 9px radius, half its side, draws it as a
    // circle.
    const auto row = [&](int r, const char* caption, const char* markerName) {
        auto* label = new QLabel(QString::fromUtf8(caption), this);
        auto* marker = new QLabel(this);
        marker->setObjectName(QString::fromLatin1(markerName));
        marker->setFixedSize(18, 18);
        marker->setStyleSheet(QStringLiteral("border-radius: 9px; background: #c8c8c8;"));
        grid->addWidget(label, r, 0);
        grid->addWidget(marker, r, 1);
        return marker;
    };
    vexaMarker_ = row(0, "Vexa Port", "shpVexaPort");
    sqlMarker_ = row(1, "SQL Port", "shpSqlPort");
    auto* ok = new QPushButton(QStringLiteral("Tamam"), this);
    ok->setObjectName(QStringLiteral("btnTamam"));
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(ok, 0, Qt::AlignRight);
    setFixedSize(220, 120);
}

void TfrmTransfer::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Queued so that the probe, which blocks, starts only after the window has been shown; probed_
    // keeps a later showing from probing again.
    if (!probed_)
        QMetaObject::invokeMethod(this, &TfrmTransfer::checkPorts, Qt::QueuedConnection);
}

void TfrmTransfer::checkPorts() {
    // Set first, so a direct call before the showing also stops the automatic probe from being
    // queued.
    probed_ = true;
    BusyScope busy(this);
    // A missing probe or an empty host counts as closed without any probing.
    const auto open = [&](int port) { return probe_ && !host_.isEmpty() && probe_(host_, port); };
    vexa_ = open(vexaPort) ? 1 : 0;
    sql_ = open(sqlPort_) ? 1 : 0;
    mark(vexaMarker_, vexa_ == 1);
    mark(sqlMarker_, sql_ == 1);
}

void TfrmTransfer::mark(QLabel* marker, bool open) {
    marker->setStyleSheet(QStringLiteral("border-radius: 9px; background: %1;")
                              .arg(open ? QStringLiteral("#1fa32e") : QStringLiteral("#d62828")));
    marker->setToolTip(open ? QStringLiteral("Açık") : QStringLiteral("Kapalı"));
}
