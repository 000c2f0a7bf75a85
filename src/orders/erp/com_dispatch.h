#pragma once
// The ERP's COM library as the program reaches it: late-bound objects whose methods and
// properties are called by name with variant arguments. Objects a call answers come back as
// objects of the same kind; letting one go releases the component's reference.
//
//   auto kernel = createAxDispatch(QStringLiteral("NetOpenX50.Kernel"));
//   auto sirket = kernel->callObject("yeniSirket", {0, db, "TEMELSET", "", user, password, 3});
//   auto fatura = kernel->callObject("yeniFatura", {sirket->asArgument(), 7});
//
// Every failure the component raises arrives as ErpError carrying the component's own message.
// On Windows the objects are ActiveQt's (com_dispatch_ax.cpp, built only there); the tests drive
// the ERP over a recording implementation.

#include <QString>
#include <QVariant>
#include <functional>
#include <memory>

class ComDispatch {
public:
    virtual ~ComDispatch() = default; // releases the component's object

    // Calls a method and gives its result (invalid for a method without one).
    virtual QVariant call(const QString& method, const QVariantList& args = {}) = 0;
    // Calls a method that answers an object.
    virtual std::unique_ptr<ComDispatch> callObject(const QString& method, const QVariantList& args = {}) = 0;
    virtual QVariant property(const QString& name) = 0;
    // A property whose value is an object.
    virtual std::unique_ptr<ComDispatch> propertyObject(const QString& name) = 0;
    virtual void setProperty(const QString& name, const QVariant& value) = 0;
    // This object as the argument of another object's method (a company handed to the kernel).
    virtual QVariant asArgument() const = 0;
};

// Makes the kernel object; raises ErpError when the component cannot be made.
using ComDispatchFactory = std::function<std::unique_ptr<ComDispatch>()>;

// Windows with ActiveQt only: the component's object of a registered class. Raises ErpError
// " NetOpenX bu bilgisayarda kurulu değil." when the class is not registered on this computer.
std::unique_ptr<ComDispatch> createAxDispatch(const QString& progId);
