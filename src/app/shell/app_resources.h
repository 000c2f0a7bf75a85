#pragma once
// Pictures and sounds compiled into the program (Qt resources under ":/<type>/<name>").

#include <QImage>
#include <QString>
#include <stdexcept>

class QIcon;
class QIODevice;

// Raised when a resource the program relies on is not part of the build.
class ResourceError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The resources live in a static library; nothing references them by symbol, so they are
// registered explicitly before first use. Cheap to call repeatedly.
void ensureAppResources();

// Address and size of the resource `ResName` of type `ResType` (":/ResType/ResName").
// Raises ResourceError when it is missing or empty. The memory stays valid for the whole run.
const void* GetResourceAsPointer(const QString& ResName, const QString& ResType, qint64& Size);

// Rewinds the stream and reads a PNG picture from it; a broken picture gives an empty image.
QImage PNGLoadImage(QIODevice& stream);

// One of the program's own icons by file name, e.g. appIcon("question.svg").
QIcon appIcon(const QString& name);
