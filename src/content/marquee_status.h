#pragma once
// MarqueeStatus: the scrolling ticker line in ledHaber below the banners. Dark grey strip,
// yellow bold "Arial Narrow" text that runs from right to left; the text is also its hint.
// The scroll moves one pixel per `delay` milliseconds (YaziHizi); scrollStep() is the tick.

#include <QWidget>

class QTimer;

class MarqueeStatus final : public QWidget {
    Q_OBJECT
public:
    explicit MarqueeStatus(QWidget* parent = nullptr);

    void setText(const QString& text);
    QString text() const { return text_; }
    void setDelay(int ms);
    void startScroll();
    void stopScroll();
    bool isScrolling() const;
    int offset() const { return offset_; }

public slots:
    void scrollStep();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString text_;
    QTimer* timer_;
    int offset_ = 0;
};
