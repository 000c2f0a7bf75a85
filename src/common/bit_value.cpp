/*
 * Reads a QVariant as a yes/no value: bools as they are, texts by letter, word or number, and any
 * other type by numeric conversion.
 */
#include "common/bit_value.h"

#include <QString>

bool bitOn(const QVariant& value) {
    if (!value.isValid() || value.isNull())
        return false;
    switch (value.typeId()) {
    case QMetaType::Bool:
        return value.toBool();
    case QMetaType::QString:
    case QMetaType::QByteArray: {
        // Trimmed first, so " E " and " 1 " are on; "-1" and "0.5" are on too, since any non-zero
        // number counts.
        const QString text = value.toString().trimmed();
        if (text.compare(QLatin1String("E"), Qt::CaseInsensitive) == 0 ||
            text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
            return true;
        bool numeric = false;
        const double number = text.toDouble(&numeric);
        return numeric && number != 0;
    }
    default: {
        bool numeric = false;
        const double number = value.toDouble(&numeric);
        return numeric && number != 0;
    }
    }
}
