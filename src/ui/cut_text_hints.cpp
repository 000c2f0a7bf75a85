/*
 * Shows a cell's or header caption's whole text as a tooltip only when it is wider than the room
 * it has. The filter watches the view's viewport and, when given, the header's viewport. On each
 * ToolTip event it first defers to any non-empty hint from the model. Otherwise it measures the
 * room left after the style's margins (and any icon) against the widest line of the text. Being a
 * child of the view, it is destroyed with it.
 */
#include "ui/cut_text_hints.h"

#include <QAbstractItemView>
#include <QHeaderView>
#include <QHelpEvent>
#include <QIcon>
#include <QStyle>
#include <QToolTip>

namespace {

// The width the text needs: its widest line.
int textWidth(const QFontMetrics& fm, const QString& text) {
    // Multi-line text counts by its widest line: "ab\nabcdef" measures as "abcdef".
    int widest = 0;
    for (const QString& line : text.split(QLatin1Char('\n')))
        widest = std::max(widest, fm.horizontalAdvance(line));
    return widest;
}

// A model hint counts only when it has non-empty text.
bool hasOwnHint(const QVariant& hint) {
    return hint.isValid() && !hint.toString().isEmpty();
}

} // namespace

CutTextHints::CutTextHints(QAbstractItemView* view, QHeaderView* header)
    : QObject(view), view_(view), header_(header) {
    view_->viewport()->installEventFilter(this);
    if (header_)
        header_->viewport()->installEventFilter(this);
}

QString CutTextHints::cellHint(const QModelIndex& index) const {
    if (!index.isValid())
        return {};
    const QString text = index.data(Qt::DisplayRole).toString();
    if (text.isEmpty())
        return {};
    const QVariant font = index.data(Qt::FontRole);
    // Uses the model's FontRole font when it gives one, otherwise the view's font.
    const QFontMetrics fm(font.canConvert<QFont>() ? font.value<QFont>() : view_->font());
    // The item text's margin on each side, as the style draws it.
    const int margin = view_->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view_) + 1;
    int room = view_->visualRect(index).width() - 2 * margin;
    // When the cell has an icon, its width plus a margin comes off the room; the style's small
    // icon size is used when the view has no valid icon size. Example: a 100-pixel cell with
    // margin 3 leaves 94, and a 16-pixel icon leaves 75.
    if (!index.data(Qt::DecorationRole).isNull())
        room -= view_->iconSize().isValid() ? view_->iconSize().width() + margin
                                            : view_->style()->pixelMetric(QStyle::PM_SmallIconSize) + margin;
    return textWidth(fm, text) > room ? text : QString();
}

QString CutTextHints::headerHint(int section) const {
    if (!header_ || !header_->model() || section < 0)
        return {};
    const QString caption = header_->model()->headerData(section, header_->orientation()).toString();
    if (caption.isEmpty())
        return {};
    const int margin = header_->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header_);
    const int room = header_->sectionSize(section) - 2 * margin;
    return textWidth(header_->fontMetrics(), caption) > room ? caption : QString();
}

bool CutTextHints::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::ToolTip)
        return QObject::eventFilter(watched, event);
    auto* help = static_cast<QHelpEvent*>(event);
    QString hint;
    QRect area;
    auto* widget = static_cast<QWidget*>(watched);
    if (watched == view_->viewport()) {
        const QModelIndex index = view_->indexAt(help->pos());
        if (!index.isValid() || hasOwnHint(index.data(Qt::ToolTipRole)))
            return false; // the view shows the model's own hint
        hint = cellHint(index);
        area = view_->visualRect(index);
    } else if (header_ && watched == header_->viewport()) {
        const int section = header_->logicalIndexAt(help->pos());
        if (section < 0 ||
            hasOwnHint(header_->model()->headerData(section, header_->orientation(), Qt::ToolTipRole)))
            return false;
        hint = headerHint(section);
        const int at = header_->sectionViewportPosition(section);
        // The area is in viewport coordinates, so the tip stays up only while the pointer is over
        // this section.
        area = QRect(at, 0, header_->sectionSize(section), header_->height());
    } else {
        return QObject::eventFilter(watched, event);
    }
    // With nothing to show, any tip already showing is hidden. Returning true still keeps the
    // widget from showing a tip of its own.
    if (hint.isEmpty()) {
        QToolTip::hideText();
        event->ignore();
    } else {
        QToolTip::showText(help->globalPos(), hint, widget, area);
    }
    return true;
}
