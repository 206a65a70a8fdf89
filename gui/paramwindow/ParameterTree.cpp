/*
 * Builds the group tree as a flat list in which a node points to its parent by a 1-based index.
 * The list's order matters: a group is followed directly by its sub-groups, and the range walks
 * and the last-index calculation depend on that. Nodes hold no group pointer; key and tag are
 * looked up in the parameter list whenever the group is needed. A build starts with all pictures
 * unchanged, so the changed marks have to be refreshed after it.
 */
#include "paramwindow/ParameterTree.h"

#include "params/ParaListe.h"

#include <QHash>
#include <QSet>

namespace qoma::gui {

namespace {

// Points into the list itself, without a copy. The device node's empty tag gives null, which is
// how callers tell it from a group node.
const GroupList* groupsOfKind(const ParaListe& list, QStringView tag)
{
    if (tag == QStringView(groupkind::kAll)) return &list.paraAlleGrpListe;
    if (tag == QStringView(groupkind::kGroup)) return &list.paraGruppenListe;
    if (tag == QStringView(groupkind::kSubGroup)) return &list.paraSubGrpListe;
    return nullptr;
}

// Each sub-group under its group: the longest group name that the sub-group's
// name begins with, followed by its blank. Found once per sub-group from the
// blanks in its name, as a walk over every group for every sub-group grows
// with their product on a large drive.
QHash<QString, QList<const paraGruppe*>> subGroupsByGroup(const ParaListe& list)
{
    QSet<QString> groupNames;
    groupNames.reserve(list.paraGruppenListe.size());
    for (const auto& group : list.paraGruppenListe) groupNames.insert(group->name);
    QHash<QString, QList<const paraGruppe*>> owned;
    for (const auto& sub : list.paraSubGrpListe) {
        const QString& name = sub->name;
        // Trying the last blank first finds the longest match. With groups "A" and "A B", the
        // sub-group "A B C" is first cut to "A B", which is known, so it never reaches "A". A
        // sub-group that matches no group gets no entry and so no node.
        for (qsizetype blank = name.lastIndexOf(u' '); blank >= 0;) {
            const QString head = name.left(blank);
            if (groupNames.contains(head)) {
                owned[head].append(sub.get());
                break;
            }
            // A search from position -1 would start again at the end of the name and never finish.
            if (blank == 0) break;
            blank = name.lastIndexOf(u' ', blank - 1);
        }
    }
    return owned;
}

} // namespace

int ParameterTree::add(TreeNode node)
{
    nodes_.append(std::move(node));
    // Counting from 1, the new count is also the index of the node just added.
    return count();
}

void ParameterTree::build(const QString& deviceText, const QString& allText, int& selected)
{
    nodes_.clear();
    TreeNode device;
    device.key = deviceText;
    device.text = deviceText;
    device.picture = picture::kDevice;
    device.bold = true;
    add(device);

    TreeNode all;
    all.key = allText;
    all.text = allText;
    all.tag = QString::fromUtf16(groupkind::kAll);
    all.bold = true;
    all.expanded = true;
    const int allIndex = add(all);

    // Worked out once before the loop, which then needs a single lookup per group.
    const auto subGroups = subGroupsByGroup(list_);
    for (const auto& group : list_.paraGruppenListe) {
        if (!group->hasParametersForView()) continue;
        TreeNode groupNode;
        groupNode.key = group->name;
        groupNode.text = group->name;
        groupNode.tag = QString::fromUtf16(groupkind::kGroup);
        groupNode.bold = true;
        groupNode.expanded = true;
        groupNode.parent = allIndex;
        const int groupIndex = add(groupNode);
        for (const paraGruppe* sub : subGroups.value(group->name)) {
            TreeNode subNode;
            subNode.key = sub->name;
            // Drops the group's name and the blank after it: "A B C" under group "A B" shows as
            // "C", while the key keeps the full name for the lookup.
            subNode.text = sub->name.mid(group->name.size() + 1);
            subNode.tag = QString::fromUtf16(groupkind::kSubGroup);
            subNode.parent = groupIndex;
            add(subNode);
        }
    }
    entferneLeereNodes();
    // Chosen after the empty nodes are gone, so the index names the node shown.
    if (selected < kAllNode || selected > GetLastIndex()) selected = kAllNode;
    // Node 2 is there in any case, as the removal of empty nodes starts at node 3.
    node(kAllNode).picture = picture::kOpen;
}

bool ParameterTree::hasParametersForView(int index) const
{
    const auto group = groupOf(index);
    if (!group) return false;
    for (const auto& p : group->ParaListe)
        if (p->isParameterForView()) return true;
    return false;
}

void ParameterTree::removeWithChildren(int index)
{
    QList<int> doomed{index};
    // One forward pass is enough because a parent stands before its children, so it is already in
    // the list when they are reached.
    for (int i = index + 1; i <= count(); ++i)
        if (doomed.contains(node(i).parent)) doomed.append(i);
    // Parents of the nodes that stay move down by the nodes removed before them.
    QList<TreeNode> kept;
    // Maps old to new indexes. If node 3 goes with its child 4, node 5 becomes 3 and its child 6
    // becomes 4, and that child's parent changes from 5 to 3.
    QList<int> newIndex(count() + 1, 0);
    for (int i = 1; i <= count(); ++i) {
        if (doomed.contains(i)) continue;
        kept.append(node(i));
        newIndex[i] = static_cast<int>(kept.size());
    }
    for (TreeNode& n : kept) n.parent = n.parent ? newIndex[n.parent] : 0;
    nodes_ = std::move(kept);
}

void ParameterTree::entferneLeereNodes()
{
    // One walk: a removal moves the following nodes up into the place just
    // checked, and whether a node stays depends on its own group only, so the
    // nodes before it need no second look.
    for (int i = kAllNode + 1; i <= count();) {
        // The index advances only past a node that stays; after a removal the same index already
        // holds the next node to check.
        if (hasParametersForView(i))
            ++i;
        else
            removeWithChildren(i);
    }
}

std::shared_ptr<paraGruppe> ParameterTree::groupOf(int index) const
{
    if (!exists(index)) return nullptr;
    const TreeNode& n = node(index);
    const GroupList* groups = groupsOfKind(list_, n.tag);
    if (!groups) return nullptr;
    // The lookup gives a plain pointer; the walk below finds the shared pointer that owns it, so
    // the caller shares ownership of the group.
    const paraGruppe* found = list_.findParamGruppe(n.key, n.tag);
    for (const auto& group : *groups)
        if (group.get() == found) return group;
    return nullptr;
}

int ParameterTree::childCount(int index) const
{
    int children = 0;
    for (const TreeNode& n : nodes_)
        if (n.parent == index) ++children;
    return children;
}

int ParameterTree::GetLastIndex() const
{
    int last = 0;
    for (int i = 1; i <= count(); ++i)
        if (node(i).parent == kAllNode) last = i;
    if (last == 0) return kAllNode;
    // Works because the last group's children follow it directly: with groups at 3 and 6 and two
    // sub-groups under 6, the result is 8.
    return last + childCount(last);
}

void ParameterTree::aktualisiereNodeImage(int index, const QString& tag)
{
    if (!exists(index)) return;
    TreeNode& n = node(index);
    const paraGruppe* group = list_.findParamGruppe(n.key, tag);
    const bool changed = group && group->hasChangedParameters();
    if (changed) {
        // Only the changed mark is switched and the open or closed form is kept. The device
        // picture matches none of these tests and stays.
        if (n.picture == picture::kClosed) n.picture = picture::kClosedChanged;
        if (n.picture == picture::kOpen) n.picture = picture::kOpenChanged;
    } else {
        if (n.picture == picture::kClosedChanged) n.picture = picture::kClosed;
        if (n.picture == picture::kOpenChanged) n.picture = picture::kOpen;
    }
}

void ParameterTree::aktualisiereNodeImages()
{
    for (int i = 1; i <= count(); ++i)
        if (!node(i).tag.isEmpty()) aktualisiereNodeImage(i, node(i).tag);
}

void ParameterTree::updateActualGroupChanged(int selected, const QString& tag)
{
    if (count() < 3 || !exists(selected)) return;
    const auto update = [this](int index) {
        if (index > 1 && exists(index)) aktualisiereNodeImage(index, node(index).tag);
    };
    // The "All" node's mark is refreshed for any selected group, since an edit in one group can
    // change it too.
    if (selected > 1) update(kAllNode);
    if (tag == QStringView(groupkind::kAll)) {
        for (int i = selected; i <= GetLastIndex(); ++i) update(i);
    } else if (tag == QStringView(groupkind::kGroup)) {
        // The sub-groups take the indexes right after their group, so this range covers the group
        // and its children.
        const int last = selected + childCount(selected);
        for (int i = selected; i <= last; ++i) update(i);
    } else if (tag == QStringView(groupkind::kSubGroup)) {
        update(selected);
        // An edit in a sub-group can also change the mark of the group above it.
        update(node(selected).parent);
    }
}

void ParameterTree::openNode(int index)
{
    if (!exists(index) || node(index).tag.isEmpty()) return;
    TreeNode& n = node(index);
    // Relies on the order of the picture numbers: those above kOpen are the changed forms, so 3
    // becomes 4 and 1 becomes 2. The device's 5 would pass as changed too, but its empty tag has
    // already returned.
    n.picture = n.picture > picture::kOpen ? picture::kOpenChanged : picture::kOpen;
}

void ParameterTree::closeNode(int index)
{
    if (!exists(index) || node(index).tag.isEmpty()) return;
    TreeNode& n = node(index);
    n.picture = n.picture > picture::kOpen ? picture::kClosedChanged : picture::kClosed;
}

} // namespace qoma::gui
