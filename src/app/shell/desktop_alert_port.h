#pragma once
// The program's one desktop alert: a message with a count in the corner of the screen, whose
// click brings forward the page the alert is about. The content feature provides it.

#include <QString>
#include <functional>

class DesktopAlertPort {
public:
    virtual ~DesktopAlertPort() = default;
    // Header "Uyari (count)", text `message`; a click runs `onClick`.
    virtual void PopupMessage(const QString& message, int count, std::function<void()> onClick) = 0;
};
