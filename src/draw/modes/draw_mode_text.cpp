/*
 * Holds a working copy of the characters together with a caret and an anchor, both UTF-16 offsets
 * into that copy, and pushes each change of the copy into the drawable. Typed keys, input-method
 * commits and pastes meet in one insert step, which replaces the selection, moves the caret and
 * writes the result through to the text. Ending the edit happens once, settles the undo step and
 * hands the controller a select mode; input that arrives afterwards is refused. Painting also
 * stores the view transform from which the input method's caret rectangle is computed.
 */
#include "draw/modes/draw_mode_text.h"

#include "core/async/run_unawaited.h"
#include "draw/controller/draw_controller.h"
#include "draw/drawables/text_drawable.h"
#include "draw/models/draw_theme.h"
#include "draw/modes/draw_mode_builder.h"
#include "draw/modes/draw_mode_select.h"
#include "draw/modes/selection_overlay.h"

#include <QClipboard>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QTextBoundaryFinder>

#include <algorithm>

namespace vandrel {

namespace {

constexpr QRgb kDefaultCaretColor = 0xFF149CFE;
// The most bytes of text a paste reads from the clipboard.
constexpr qint64 kMaxPastedTextBytes = qint64(64) << 20;

// Steps by what the reader sees as one character, so the caret never stops inside a surrogate
// pair: from 0, an emoji stored as two units leads to 2. The finder returns -1 when there is no
// further boundary, which becomes the end of the text.
int graphemeAfter(const QString& text, int position)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    finder.setPosition(position);
    const qsizetype next = finder.toNextBoundary();
    return next < 0 ? static_cast<int>(text.size()) : static_cast<int>(next);
}

int graphemeBefore(const QString& text, int position)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    finder.setPosition(position);
    const qsizetype previous = finder.toPreviousBoundary();
    return previous < 0 ? 0 : static_cast<int>(previous);
}

} // namespace

// The initialisers read one another and so depend on the declaration order in the class: text_,
// original_, content_, cursor_, anchor_. The parameter has been moved from, so only text_ may be
// read. The caret starts after the last character with nothing selected.
DrawModeText::DrawModeText(DrawController& controller, std::shared_ptr<TextDrawable> text)
    : DrawModeBase(controller), text_(std::move(text)), original_(text_->text()), content_(original_.text()),
      cursor_(static_cast<int>(content_.size())), anchor_(cursor_)
{
    overlayRepaint().attachObservable(text_->repaintObs());
    overlayRepaint().attachObservable(text_->matrix().observable());
    overlayRepaint().attachObservable(controller.viewer());
}

DrawModeText::~DrawModeText()
{
    dispose();
}

void DrawModeText::dispose()
{
    // The destructor calls this again after an explicit dispose, so the flag lets the three
    // detaches run once. Each one matches an attach in the constructor.
    if (!attached_)
        return;
    attached_ = false;
    overlayRepaint().detachObservable(text_->repaintObs());
    overlayRepaint().detachObservable(text_->matrix().observable());
    overlayRepaint().detachObservable(controller().viewer());
}

// --- editing ---------------------------------------------------------------------------------------

void DrawModeText::setCursor(int position, bool keepAnchor)
{
    // The clamp keeps the offset usable for cutting and inserting in content_, whatever position
    // the caller computed.
    cursor_ = std::clamp(position, 0, static_cast<int>(content_.size()));
    if (!keepAnchor)
        anchor_ = cursor_;
    repaintOverlay();
}

// Changes only the working copy. The caller has to follow with write(), or the drawable keeps
// showing the removed characters.
void DrawModeText::removeSelection()
{
    const int from = std::min(cursor_, anchor_);
    const int to = std::max(cursor_, anchor_);
    if (from == to)
        return;
    content_.remove(from, to - from);
    // Both ends collapse to the start, since the old far end may now lie beyond the shortened
    // text.
    cursor_ = anchor_ = from;
}

void DrawModeText::insert(const QString& characters)
{
    // Has to come first, because it settles where the caret is. With 1 to 4 selected in "abcdef",
    // typing "X" first leaves "aef" with the caret at 1, then gives "aXef" with the caret at 2.
    removeSelection();
    content_.insert(cursor_, characters);
    cursor_ = anchor_ = cursor_ + static_cast<int>(characters.size());
    write();
}

void DrawModeText::write()
{
    // Written as typed; the undo step for the whole edit is recorded when it ends.
    text_->setText(text_->text().withText(content_));
    repaintOverlay();
}

void DrawModeText::cancelEdit()
{
    if (ended_)
        return;
    // Set before the controller is called, so a call that leads back here returns at once.
    ended_ = true;
    DrawController& draw = controller();
    // An emptied text is removed only while it still has a parent. A text that began empty, or
    // whose characters are unchanged, gets no update step here.
    if (content_.isEmpty()) {
        if (text_->parent())
            draw.removeDrawable(text_);
    } else if (!original_.text().isEmpty() && content_ != original_.text() && text_->parent()) {
        // One step for the edit: the text as it was before, then the characters typed.
        const DrawText typed = text_->text();
        // The order matters: updateDrawable has to run while the drawable holds the old
        // characters, and the typed text goes back afterwards. For "cat" edited to "cats" it runs
        // on "cat". Only the characters are swapped; the rest of the current text value stays.
        text_->setText(typed.withText(original_.text()));
        draw.updateDrawable(text_);
        text_->setText(typed);
    }
    draw.setMode(DrawModeBuilder(draw).select());
}

QCoro::Task<void> DrawModeText::paste(std::shared_ptr<IClipSource> clipboard)
{
    // Taken before the first wait, because this object may be destroyed while the coroutine is
    // suspended.
    const std::weak_ptr<const void> alive = lifeToken();
    QCoro::Task<ClipOffer> asking = clipboard->formats();
    const ClipOffer offer = co_await asking;
    // The life token is tested first: once it has expired, the members after it must not be read.
    if (alive.expired() || ended_ || !attached_ || !offer.offers(ClipFormat::plainText))
        co_return;
    QCoro::Task<ClipRead> reading = clipboard->read(ClipFormat::plainText, kMaxPastedTextBytes);
    const ClipRead read = co_await reading;
    // Everything is tested again, as the editing can also end during this second wait.
    if (alive.expired() || ended_ || !attached_ || !read.value)
        co_return;
    const QString pasted = QString::fromUtf8(*read.value);
    // An empty result leaves the selection alone. Otherwise the text replaces whatever is selected
    // now, not what was selected when the key was pressed.
    if (!pasted.isEmpty())
        insert(pasted);
}

// --- input -----------------------------------------------------------------------------------------

bool DrawModeText::onPointerTap(const DrawPointerTapEvent& event)
{
    if (!event.button.isPrimary())
        return false;
    cancelEdit();
    return true;
}

bool DrawModeText::onKeyPress(QKeyEvent& event)
{
    if (ended_)
        return false;
    const bool shift = event.modifiers() & Qt::ShiftModifier;
    const TextBlock& block = text_->block();
    if (event.matches(QKeySequence::SelectAll)) {
        // The anchor is set directly and then kept by setCursor, so the selection runs from the
        // start to the caret at the end.
        anchor_ = 0;
        setCursor(static_cast<int>(content_.size()), true);
        return true;
    }
    // Both keys count as handled even with nothing selected; the clipboard then keeps its content.
    if (event.matches(QKeySequence::Copy) || event.matches(QKeySequence::Cut)) {
        const int from = std::min(cursor_, anchor_);
        const int to = std::max(cursor_, anchor_);
        if (from < to) {
            QGuiApplication::clipboard()->setText(content_.mid(from, to - from));
            if (event.matches(QKeySequence::Cut)) {
                removeSelection();
                write();
            }
        }
        return true;
    }
    if (event.matches(QKeySequence::Paste)) {
        runUnawaited(paste(controller().clipboard().read()), "paste into a text");
        return true;
    }
    switch (event.key()) {
    case Qt::Key_Escape:
        cancelEdit();
        return true;
    case Qt::Key_Backspace:
        // With nothing selected, the anchor is moved back one grapheme so that the ordinary
        // selection removal deletes it. At the start of the text nothing is removed.
        if (cursor_ == anchor_ && cursor_ > 0)
            anchor_ = graphemeBefore(content_, cursor_);
        removeSelection();
        write();
        return true;
    case Qt::Key_Delete:
        if (cursor_ == anchor_ && cursor_ < content_.size())
            anchor_ = graphemeAfter(content_, cursor_);
        removeSelection();
        write();
        return true;
    case Qt::Key_Left:
        // Without Shift, a selection collapses to its left end instead of moving on: caret 5 and
        // anchor 2 give 2. Right does the same with the right end.
        setCursor(cursor_ == anchor_ || shift ? graphemeBefore(content_, cursor_) : std::min(cursor_, anchor_), shift);
        return true;
    case Qt::Key_Right:
        setCursor(cursor_ == anchor_ || shift ? graphemeAfter(content_, cursor_) : std::max(cursor_, anchor_), shift);
        return true;
    case Qt::Key_Home:
        setCursor(block.lineBounds(cursor_).first, shift);
        return true;
    case Qt::Key_End:
        setCursor(block.lineBounds(cursor_).second, shift);
        return true;
    case Qt::Key_Up:
    case Qt::Key_Down: {
        // Aims half a caret height beyond the caret. For a caret from 20 to 40, Up looks at 10 and
        // Down at 50, the middle of the neighbouring line if it is equally tall.
        const QRectF caret = block.caretRect(cursor_);
        const double y = event.key() == Qt::Key_Up ? caret.top() - caret.height() / 2.0
                                                   : caret.bottom() + caret.height() / 2.0;
        // Above the first line the caret goes to the start of the text, below the last line to its
        // end.
        if (y < 0.0)
            setCursor(0, shift);
        else if (y > block.size().height())
            setCursor(static_cast<int>(content_.size()), shift);
        else
            setCursor(block.positionAt(QPointF(caret.left(), y)), shift);
        return true;
    }
    // Handled here because Qt delivers Return as a carriage return, which the control character
    // test below would refuse.
    case Qt::Key_Return:
    case Qt::Key_Enter:
        insert(QStringLiteral("\n"));
        return true;
    default:
        break;
    }
    const QString typed = event.text();
    if (typed.isEmpty() || (event.modifiers() & (Qt::ControlModifier | Qt::MetaModifier)))
        return false;
    // The whole string is tested before anything is inserted, so a refused key such as Tab changes
    // nothing.
    for (const QChar c : typed)
        if (c.category() == QChar::Other_Control)
            return false;
    insert(typed);
    return true;
}

bool DrawModeText::onInputMethod(QInputMethodEvent& event)
{
    if (ended_)
        return false;
    // The commit goes in before the new composition is stored, so the composition is shown after
    // the committed characters. The composition itself stays out of content_, and an empty one
    // clears the display.
    if (!event.commitString().isEmpty())
        insert(event.commitString());
    preedit_ = event.preeditString();
    repaintOverlay();
    return true;
}

QVariant DrawModeText::inputMethodQuery(Qt::InputMethodQuery query) const
{
    switch (query) {
    case Qt::ImEnabled: return true;
    case Qt::ImCursorRectangle: return blockToView().mapRect(text_->block().caretRect(cursor_));
    case Qt::ImCursorPosition: return cursor_;
    case Qt::ImAnchorPosition: return anchor_;
    case Qt::ImSurroundingText: return content_;
    case Qt::ImCurrentSelection: return content_.mid(std::min(cursor_, anchor_), std::abs(cursor_ - anchor_));
    case Qt::ImHints: return static_cast<int>(Qt::ImhMultiLine);
    default: return {};
    }
}

// --- the overlay -----------------------------------------------------------------------------------

QTransform DrawModeText::blockToView() const
{
    // Qt applies the left factor first: placement within the node, then the node's global matrix,
    // then the view. Before the first paint the view part is the identity.
    const QPointF at = text_->placement();
    return QTransform::fromTranslate(at.x(), at.y()) * text_->calculateGlobalMatrix().toQTransform() *
           lastSceneToView_;
}

void DrawModeText::paintOverlay(QPainter& painter, const CanvasPaintContext& context)
{
    lastSceneToView_ = context.sceneToView;
    painter.save();
    painter.setTransform(text_->calculateGlobalMatrix().toQTransform() * context.sceneToView, true);
    // Drawn before the shift by the placement, since the outline belongs to the node's box while
    // the selection and caret are in the text block's frame.
    paintSelectionOutline(painter, text_->size());
    const QPointF at = text_->placement();
    painter.translate(at);
    const TextBlock& block = text_->block();
    QColor caret = context.theme.textCursorColor.toQColor();
    // A fully transparent theme colour would hide the caret, so it selects the default.
    if (caret.alpha() == 0)
        caret = QColor::fromRgba(kDefaultCaretColor);
    QColor highlight = caret;
    highlight.setAlphaF(0.3);
    for (const QRectF& box : block.selectionRects(std::min(cursor_, anchor_), std::max(cursor_, anchor_)))
        painter.fillRect(box, highlight);
    // One screen pixel wide at any zoom.
    QPen pen(caret, 1.0);
    pen.setCosmetic(true);
    painter.setPen(pen);
    const QRectF caretBox = block.caretRect(cursor_);
    painter.drawLine(caretBox.topLeft(), caretBox.bottomLeft());
    if (!preedit_.isEmpty()) {
        // The composition, underlined on a plain box at the caret, in the text's own font.
        const DrawTextStyle& style = text_->text().style();
        QFont font = TextBlock::fontOf(style);
        font.setUnderline(true);
        const QFontMetricsF metrics(font);
        const QRectF box(caretBox.left(), caretBox.top(), metrics.horizontalAdvance(preedit_), caretBox.height());
        painter.fillRect(box, QColor(255, 255, 255, 230));
        painter.setFont(font);
        painter.setPen(caret);
        // drawText takes the baseline rather than the top of the box, hence the added offset.
        painter.drawText(QPointF(box.left(), box.top() + TextBlock::baselineOffset(style)), preedit_);
    }
    painter.restore();
}

} // namespace vandrel
