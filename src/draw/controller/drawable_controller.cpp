#include "draw/controller/drawable_controller.h"

#include "core/async/run_in_slices.h"
#include "platform/microtask_queue.h"

#include <algorithm>
#include <chrono>

namespace vandrel {

namespace {

std::shared_ptr<DrawPage> defaultPage()
{
    return std::make_shared<DrawPage>(Drawable::make<FrameDrawable>(), QStringLiteral("Page"));
}

std::shared_ptr<DrawPage> placeholderPage()
{
    auto page = defaultPage();
    page->content()->setSize(QSizeF(800.0, 600.0));
    return page;
}

// Every descendant of the node, each before its own children and the children last first.
template <class Visit>
void visitTopmostFirst(Drawable& node, Visit&& visit)
{
    const auto& kids = node.children().peek();
    for (auto it = kids.rbegin(); it != kids.rend(); ++it) {
        visit(**it);
        visitTopmostFirst(**it, visit);
    }
}

} // namespace

DrawableController::DrawableController()
    : currentPage_(defaultPage())
{
    currentPage_.addListener(VoidCallback::bind<&DrawableController::onPageChanged>(this));
    setCurrentPage(placeholderPage());
}

DrawableController::~DrawableController()
{
    // What is still to be taken down goes now, before the nodes it reaches.
    retired_.clear();
    for (const auto& [key, node] : registered_)
        unsubscribe(*node);
    unwatchRoot();
}

// --- the document ----------------------------------------------------------------------------------

std::optional<std::string> DrawableController::saveAsJson() const
{
    if (!hasDocument_)
        return std::nullopt;
    return documentToJson(pages_.peek());
}

std::optional<std::string> DrawableController::placeholderWork() const
{
    if (hasDocument_)
        return std::nullopt;
    std::string text = documentToJson({currentPage_.peek()});
    // The text holds no ids and no selection: an untouched page writes what a new one does.
    if (text == documentToJson({placeholderPage()}))
        return std::nullopt;
    return text;
}

Result<Unit> DrawableController::loadFromJson(const std::string& text)
{
    DrawPageList pages;
    try {
        pages = documentFromJson(text);
    } catch (...) {
        return Result<Unit>::error(std::current_exception());
    }
    loadPages(std::move(pages));
    return Result<Unit>::success(Unit());
}

void DrawableController::loadPages(DrawPageList pages)
{
    if (pages.empty())
        pages.push_back(defaultPage());
    replaceDocument(std::move(pages), true);
}

void DrawableController::showPlaceholder(std::shared_ptr<DrawPage> page)
{
    replaceDocument({std::move(page)}, false);
}

void DrawableController::adoptPlaceholder()
{
    // The first placeholder is shown without being listed among the pages.
    if (pages_.peek().empty())
        pages_.add(currentPage_.peek());
    hasDocument_ = true;
}

void DrawableController::clearAll()
{
    replaceDocument({defaultPage()}, true);
}

void DrawableController::replaceDocument(DrawPageList pages, bool document)
{
    retire(pages_.peek());
    ++documentNumber_;
    history_.clear();
    pages_.clear();
    pages_.addAll(pages);
    hasDocument_ = document;
    setCurrentPage(pages.front());
}

void DrawableController::retire(const DrawPageList& pages)
{
    const bool idle = nodesToRetire() == 0;
    std::vector<DrawablePtr> open;
    for (const std::shared_ptr<DrawPage>& page : pages)
        if (page)
            open.push_back(page->content());
    while (!open.empty()) {
        DrawablePtr node = std::move(open.back());
        open.pop_back();
        const DrawableList& children = node->children().peek();
        open.insert(open.end(), children.rbegin(), children.rend());
        retired_.push_back(std::move(node));
    }
    if (!idle || nodesToRetire() == 0)
        return;
    runInSlices(retiring_.channel(), [this] { return retireSlice(); });
}

bool DrawableController::retireSlice()
{
    const auto until = std::chrono::steady_clock::now() + kSliceBudget;
    // A few hundred at a time between looks at the clock: a node is freed in a microsecond or so.
    constexpr std::size_t kBatch = 256;
    while (retiredFrom_ < retired_.size()) {
        const std::size_t end = std::min(retired_.size(), retiredFrom_ + kBatch);
        for (; retiredFrom_ < end; ++retiredFrom_)
            retired_[retiredFrom_].reset();
        if (std::chrono::steady_clock::now() >= until)
            return false;
    }
    retired_.clear();
    retiredFrom_ = 0;
    return true;
}

void DrawableController::setCurrentPage(std::shared_ptr<DrawPage> page)
{
    currentPage_.setValue(std::move(page));
    treeStale_ = true;
    touch();
}

// --- reading the lists -----------------------------------------------------------------------------

const DrawableList& DrawableController::pageDrawables()
{
    bringUpToDate(false);
    return pageDrawables_;
}

DrawableList DrawableController::selectedDrawables()
{
    bringUpToDate(true);
    return selected_.peek();
}

void DrawableController::bringUpToDate(bool flags)
{
    if (treeActing_ > 0 || treeStale_) {
        treeStale_ = false;
        syncWithTree();
        flagsStale_ = true;
    }
    if (flags && (acting_ > 0 || flagsStale_)) {
        flagsStale_ = false;
        updateFlagLists();
    }
}

void DrawableController::syncWithTree()
{
    // The walk takes every node of the page: none is left for the slices.
    registering_.clear();
    // What the tree gained is registered now, as its queued delivery will find it (that delivery,
    // and the one of what it lost, then change nothing).
    std::size_t inTree = 0;
    registerFromTree(root(), inTree);
    if (inTree != registered_.size()) {
        // Every node of the tree is registered: the others have left the page.
        DrawableList gone;
        for (const auto& [key, node] : registered_)
            if (!isInPage(node))
                gone.push_back(node);
        for (const DrawablePtr& node : gone) {
            registered_.erase(node.get());
            unsubscribe(*node);
        }
        std::erase_if(pageDrawables_, [this](const DrawablePtr& node) { return !registered_.contains(node.get()); });
        // Their queued deliveries find them gone already: the observed lists are refreshed here.
        onFlagChanged();
    }
}

void DrawableController::registerFromTree(const DrawablePtr& node, std::size_t& count)
{
    ++count;
    if (!registered_.contains(node.get()))
        onChildAdded(node);
    for (const DrawablePtr& child : node->children().peek())
        registerFromTree(child, count);
}

// --- keeping the flat list -------------------------------------------------------------------------

bool DrawableController::isInPage(const DrawablePtr& node) const
{
    return node && root()->containsInSubtree(node.get());
}

void DrawableController::subscribe(Drawable& node)
{
    node.isSelectedObs().addListener(VoidCallback::bind<&DrawableController::onFlagChanged>(this));
    node.isHoveredObs().addListener(VoidCallback::bind<&DrawableController::onFlagChanged>(this));
    node.childrenObs().addListenerChange(
        Callback<void(const ListChange<DrawablePtr>&)>::bind<&DrawableController::onChildrenChanged>(this));
}

void DrawableController::unsubscribe(Drawable& node)
{
    node.isSelectedObs().removeListener(VoidCallback::bind<&DrawableController::onFlagChanged>(this));
    node.isHoveredObs().removeListener(VoidCallback::bind<&DrawableController::onFlagChanged>(this));
    node.childrenObs().removeListenerChange(
        Callback<void(const ListChange<DrawablePtr>&)>::bind<&DrawableController::onChildrenChanged>(this));
}

void DrawableController::unwatchRoot()
{
    if (!watchedRoot_)
        return;
    watchedRoot_->treeRepaintObs().removeListener(VoidCallback::bind<&DrawableController::touch>(this));
    watchedRoot_->hierarchyObs().removeListener(VoidCallback::bind<&DrawableController::touch>(this));
    watchedRoot_->recordObs().removeListener(VoidCallback::bind<&DrawableController::touch>(this));
    watchedRoot_ = nullptr;
}

void DrawableController::watchRoot()
{
    unwatchRoot();
    watchedRoot_ = root();
    watchedRoot_->treeRepaintObs().addListener(VoidCallback::bind<&DrawableController::touch>(this));
    watchedRoot_->hierarchyObs().addListener(VoidCallback::bind<&DrawableController::touch>(this));
    watchedRoot_->recordObs().addListener(VoidCallback::bind<&DrawableController::touch>(this));
}

void DrawableController::onPageChanged()
{
    for (const auto& [key, node] : registered_)
        unsubscribe(*node);
    registered_.clear();
    pageDrawables_.clear();
    watchRoot();
    touch();
    // The root now, its descendants a slice per turn: until they are all taken, the lists are
    // brought up to date before they are read.
    const DrawablePtr& page = root();
    registered_.emplace(page.get(), page);
    subscribe(*page);
    registering_.start(*page);
    if (!registerSlice()) {
        treeStale_ = true;
        if (!registerRuns_) {
            registerRuns_ = true;
            runInSlices(registerTurns_.channel(), [this] {
                registerRuns_ = !registerSlice();
                return !registerRuns_;
            });
        }
    }
    refreshFlagLists();
}

bool DrawableController::registerSlice()
{
    const int taken = registering_.run(kSliceBudget, [this](const DrawablePtr& node) {
        // A node the page lost meanwhile has no registered parent; one added since is registered.
        if (!node->parent() || !registered_.contains(node->parent()) || !registered_.emplace(node.get(), node).second)
            return false;
        pageDrawables_.push_back(node);
        subscribe(*node);
        return true;
    });
    if (taken > 0)
        onFlagChanged();
    return registering_.done();
}

void DrawableController::onChildAdded(const DrawablePtr& node)
{
    // A node that moved within the page is registered already; one that left again is not added.
    if (!isInPage(node) || !registered_.emplace(node.get(), node).second)
        return;
    if (node->parent())
        pageDrawables_.push_back(node);
    subscribe(*node);
    for (const DrawablePtr& child : node->children().peek())
        onChildAdded(child);
    onFlagChanged();
}

void DrawableController::onChildRemoved(const DrawablePtr& node)
{
    if (isInPage(node))
        return;
    if (registered_.erase(node.get()) == 0)
        return;
    std::erase(pageDrawables_, node);
    unsubscribe(*node);
    for (const DrawablePtr& child : node->children().peek())
        onChildRemoved(child);
    onFlagChanged();
}

void DrawableController::onChildrenChanged(const ListChange<DrawablePtr>& change)
{
    for (const DrawablePtr& node : change.items) {
        if (change.isItemAdded())
            onChildAdded(node);
        else
            onChildRemoved(node);
    }
}

void DrawableController::onFlagChanged()
{
    // Registering a subtree flags once per node; the lists are rebuilt once for all of them.
    if (flagsScheduled_)
        return;
    flagsScheduled_ = true;
    std::weak_ptr<const void> alive = lifeToken();
    scheduleMicrotask([this, alive] {
        if (!alive.expired())
            refreshFlagLists();
    });
}

void DrawableController::refreshFlagLists()
{
    flagsScheduled_ = false;
    updateFlagLists();
}

void DrawableController::updateFlagLists()
{
    DrawableList selected;
    DrawableList hovered;
    for (const DrawablePtr& node : pageDrawables_) {
        if (node->isSelected())
            selected.push_back(node);
        if (node->isHovered())
            hovered.push_back(node);
    }
    if (selected != selected_.peek())
        selected_.setValue(std::move(selected));
    if (hovered != hovered_.peek())
        hovered_.setValue(std::move(hovered));
}

// --- hit testing -----------------------------------------------------------------------------------

const DrawableList& DrawableController::hitTest(const Pt& point)
{
    hitResults_.clear();
    root()->hitTest(point, hitResults_);
    return hitResults_;
}

const DrawableList& DrawableController::hitTestRect(const Recto& rect)
{
    hitResults_.clear();
    root()->hitTestRect(rect, hitResults_);
    return hitResults_;
}

bool DrawableController::onPointerHover(const DrawPointerHoverEvent& event)
{
    const DrawableList& hits = hitTest(event.position);
    const DrawablePtr first = hits.empty() ? nullptr : hits.front();
    if (first)
        first->setHovered(true);
    visitTopmostFirst(*root(), [&](Drawable& node) {
        if (node.isHovered() && &node != first.get())
            node.setHovered(false);
    });
    return false;
}

} // namespace vandrel
