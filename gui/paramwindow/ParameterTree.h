#pragma once
// The parameter window's group tree without its widget: the device node, the
// "All parameter" node, a node per group with parameters to show and its
// sub-groups, each named by key and kind (tag) so that the parameter list
// gives its group; the pictures that tell open, closed and changed groups.
// Nodes are counted from 1 in order of creation, as the window's commands
// address them.

#include <QList>
#include <QString>

#include <memory>

namespace qoma::gui {

class ParaListe;
class paraGruppe;

namespace picture {
inline constexpr int kClosed = 1;
inline constexpr int kOpen = 2;
inline constexpr int kClosedChanged = 3;
inline constexpr int kOpenChanged = 4;
inline constexpr int kDevice = 5;
} // namespace picture

struct TreeNode {
    QString key;
    QString text;
    QString tag; // "ALLPAR", "GRUPPE", "SUBGRP"; empty for the device
    int picture = picture::kClosed;
    bool bold = false;
    bool expanded = false;
    int parent = 0; // the parent's index; 0 at the top level
};

class ParameterTree {
public:
    static constexpr int kDeviceNode = 1;
    static constexpr int kAllNode = 2;

    explicit ParameterTree(ParaListe& list) : list_(list) {}

    // Builds the tree anew. selected (iSelectedNode) is kept when it still
    // names a group node after empty nodes are gone, else it becomes 2.
    void build(const QString& deviceText, const QString& allText, int& selected);
    void clear() { nodes_.clear(); }

    int count() const { return static_cast<int>(nodes_.size()); }
    bool exists(int index) const { return index >= 1 && index <= count(); }
    const TreeNode& node(int index) const { return nodes_[index - 1]; }
    TreeNode& node(int index) { return nodes_[index - 1]; }
    const QList<TreeNode>& nodes() const { return nodes_; }

    // The group a node names (nothing for the device node or a lost one).
    std::shared_ptr<paraGruppe> groupOf(int index) const;
    // The index of the last group node plus its children; 2 without groups.
    int GetLastIndex() const;
    // The changed or unchanged picture of one node, or of every group node.
    void aktualisiereNodeImage(int index, const QString& tag);
    void aktualisiereNodeImages();
    // The changed marks around the selected node after an edit.
    void updateActualGroupChanged(int selected, const QString& tag);
    // Turns a node into its open or closed form, keeping its changed mark.
    void openNode(int index);
    void closeNode(int index);
    int childCount(int index) const;

private:
    int add(TreeNode node);
    void entferneLeereNodes();
    void removeWithChildren(int index);
    bool hasParametersForView(int index) const;

    ParaListe& list_;
    QList<TreeNode> nodes_;
};

} // namespace qoma::gui
