/*
 * Turns gestures on the layers list into calls on the draw controller, which is fetched through
 * the module's input each time and not kept here. Selection, moves, deletion and the visible and
 * lock flags are left to the controller; only a rename writes to the node directly.
 */
#include "presentation/screens/editor/layers/layers_list_component_presenter.h"

#include "draw/drawables/draw_page.h"
#include "presentation/screens/editor/layers/layers_list_component.h"

namespace vandrel {

QString oneLineLayerName(const QString& typed)
{
    QString name;
    name.reserve(typed.size());
    for (qsizetype i = 0; i < typed.size(); ++i) {
        const QChar c = typed.at(i);
        switch (c.unicode()) {
        case '\r':
            // Skipping the LF here makes the pair one space: CR LF between a and b gives "a b",
            // while two LFs give two spaces.
            if (i + 1 < typed.size() && typed.at(i + 1) == QLatin1Char('\n'))
                ++i;
            [[fallthrough]];
        case '\n':
        case '\t':
        case '\v':
        case '\f':
        case 0x85:
        case QChar::LineSeparator:
        case QChar::ParagraphSeparator:
            name += QLatin1Char(' ');
            break;
        default:
            name += c;
        }
    }
    return name;
}

DrawController& LayersListComponentPresenter::controller() const
{
    return input->drawController();
}

void LayersListComponentPresenter::onPressed(const DrawablePtr& node, bool control)
{
    if (!control)
        controller().unselectAll();
    controller().selectDrawable(node);
}

void LayersListComponentPresenter::onItemReorderStart(const DrawablePtr& node)
{
    if (node->isSelected())
        return;
    controller().unselectAll();
    controller().selectDrawable(node);
}

void LayersListComponentPresenter::onItemReorder(const DrawablePtr& node, const DrawablePtr& parent, int index)
{
    DrawablePtr target = parent;
    // No parent means a top-level drop, which goes into the page's content; without a page it is
    // ignored.
    if (!target) {
        const std::shared_ptr<DrawPage>& page = state->currentPage.peek();
        if (!page)
            return;
        target = page->content();
    }
    // A negative index becomes 0, since the cast would wrap it to a huge position.
    controller().moveDrawable({node}, target, static_cast<std::size_t>(std::max(0, index)));
}

void LayersListComponentPresenter::onRename(const DrawablePtr& node, const QString& name)
{
    // The controller is told first, while the node still has its old name.
    controller().updateDrawable(node);
    node->setName(oneLineLayerName(name));
}

void LayersListComponentPresenter::onDelete(const DrawablePtr& node)
{
    controller().removeDrawable(node);
}

void LayersListComponentPresenter::onVisiblePressed(const DrawablePtr& node)
{
    controller().setVisible(node, !node->visible());
}

void LayersListComponentPresenter::onLockPressed(const DrawablePtr& node)
{
    controller().setLocked(node, !node->locked());
}

} // namespace vandrel
