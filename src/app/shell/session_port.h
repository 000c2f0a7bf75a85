#pragma once
// What features ask of the session: the session user (customer changes, MusteriYukle) and the
// permission tables' targets over the main window, where pages register their grid columns.
// The session feature provides it.

class SessionUser;
class WidgetTargets;

class SessionPort {
public:
    virtual ~SessionPort() = default;
    virtual SessionUser& user() = 0;
    virtual WidgetTargets& targets() = 0;
};
