// The ERP's COM objects through ActiveQt (Windows only; CMake builds this file only there).
#include "erp/com_dispatch.h"
#include "erp/erp_interface.h"

#include <ActiveQt/QAxObject>
#include <QUuid>
#include <optional>

namespace {

class AxDispatch final : public ComDispatch {
public:
    explicit AxDispatch(QAxObject* object) : object_(object) {
        // The component's exceptions arrive as this signal during the call that raised them.
        QObject::connect(object_.get(), &QAxObject::exception,
                         [this](int, const QString& source, const QString& description, const QString&) {
                             raised_ = description.isEmpty() ? source : description;
                         });
    }
    QVariant call(const QString& method, const QVariantList& args) override {
        raised_.reset();
        QVariantList a = args; // ActiveQt writes out-arguments back into the list
        const QVariant v = object_->dynamicCall(method.toLatin1().constData(), a);
        check();
        return v;
    }
    std::unique_ptr<ComDispatch> callObject(const QString& method, const QVariantList& args) override {
        raised_.reset();
        QVariantList a = args;
        return wrap(object_->querySubObject(method.toLatin1().constData(), a), method);
    }
    QVariant property(const QString& name) override { return call(name, {}); }
    std::unique_ptr<ComDispatch> propertyObject(const QString& name) override { return callObject(name, {}); }
    void setProperty(const QString& name, const QVariant& value) override {
        // Through dynamicCall, which sets a property of the component; QObject::setProperty would
        // quietly make a Qt property of a name the component does not have.
        call(name, {value});
    }
    QVariant asArgument() const override {
        IDispatch* dispatch = nullptr;
        object_->queryInterface(QUuid(IID_IDispatch), reinterpret_cast<void**>(&dispatch));
        // The object keeps its own reference for as long as it lives; the argument borrows it.
        if (dispatch)
            dispatch->Release();
        return QVariant::fromValue(dispatch);
    }

private:
    void check() const {
        if (raised_)
            throw ErpError(*raised_);
    }
    std::unique_ptr<ComDispatch> wrap(QAxObject* object, const QString& member) {
        std::unique_ptr<QAxObject> owned(object);
        check();
        if (!owned)
            throw ErpError(QStringLiteral("NetOpenX '%1' nesnesini vermedi.").arg(member));
        // ActiveQt makes the object a child of the one that answered it; it is released when this
        // side lets it go, whichever of the two goes first.
        owned->setParent(nullptr);
        return std::make_unique<AxDispatch>(owned.release());
    }

    std::unique_ptr<QAxObject> object_;
    std::optional<QString> raised_;
};

} // namespace

std::unique_ptr<ComDispatch> createAxDispatch(const QString& progId) {
    auto object = std::make_unique<QAxObject>();
    if (!object->setControl(progId))
        throw ErpError(QStringLiteral(" NetOpenX bu bilgisayarda kurulu değil."));
    return std::make_unique<AxDispatch>(object.release());
}
