#pragma once
// TfrmTransfer ("Port Kontrol"): whether the database host answers on the presence service's
// port 10255 ("Vexa Port") and on the database port ("SQL Port"), each shown by a green or a
// red marker.

#include <QDialog>
#include <functional>

class QLabel;

class TfrmTransfer final : public QDialog {
    Q_OBJECT
public:
    static constexpr int vexaPort = 10255;
    using Probe = std::function<bool(const QString& host, int port)>;

    TfrmTransfer(QString host, int sqlPort, Probe probe, QWidget* parent = nullptr);

    // Probes both ports and sets the markers (also run when the window is first shown).
    void checkPorts();
    // The state of a marker after the probe: 1 open, 0 closed, -1 not probed yet.
    int presencePortState() const { return vexa_; }
    int sqlPortState() const { return sql_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void mark(QLabel* marker, bool open);

    QString host_;
    int sqlPort_;
    Probe probe_;
    QLabel* vexaMarker_ = nullptr;
    QLabel* sqlMarker_ = nullptr;
    int vexa_ = -1;
    int sql_ = -1;
    bool probed_ = false;
};
