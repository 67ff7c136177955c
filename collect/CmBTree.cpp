#include "collect/CmBTree.h"

#include "collect/CmBTreeIterator.h"
#include "collect/FClass.h"

#include <algorithm>
#include <new>

TARVEX_DEFINE_CLASS(CmBTree, CmContainer, 0)

// One block: the node, then `order` key places and `order` + 1 child places.
// Places not in use are null; a leaf's children are all null.
struct CmBTree::Node {
    int keyCount { 0 };
    Node* parent { nullptr };
    CmObject** keys { nullptr };
    Node** children { nullptr };

    bool isLeaf() const { return children[0] == nullptr; }
};

// The nodes an insertion may need, taken before the tree changes, so that a
// refused allocation leaves the tree as it was.
class CmBTree::SpareNodes {
public:
    explicit SpareNodes(const CmBTree& tree) : tree(tree) { }
    SpareNodes(const SpareNodes&) = delete;
    SpareNodes& operator=(const SpareNodes&) = delete;
    ~SpareNodes() {
        while (count > 0) ::operator delete(nodes[--count]);
    }

    bool reserve(int needed) {
        if (needed > capacity) return false;
        while (count < needed) {
            Node* node = tree.newNode();
            if (node == nullptr) return false;
            nodes[count++] = node;
        }
        return true;
    }
    Node* take() { return nodes[--count]; }

private:
    // An order-3 tree of 2^31 elements is 31 levels deep; splits need one node
    // per level and one new root.
    static constexpr int capacity = 40;

    const CmBTree& tree;
    Node* nodes[capacity] {};
    int count { 0 };
};

CmBTree::CmBTree(int order) : order(std::max(order, minimumOrder)) {
}

CmBTree::CmBTree(const CmBTree& other) : CmContainer(other), order(other.order) {
    addAll(&other);
}

CmBTree::CmBTree(const CmContainer* source) {
    addAll(source);
}

CmBTree& CmBTree::operator=(const CmBTree& other) {
    assign(&other);
    return *this;
}

CmBTree::~CmBTree() {
    removeAll();
}

CmObject* CmBTree::clone() const {
    return new CmBTree(*this);
}

void CmBTree::assign(const CmContainer* other) {
    if (other == this) return;
    removeAll();
    const auto* tree = dynamic_cast<const CmBTree*>(other);
    order = tree ? tree->order : minimumOrder;
    addAll(other);
}

CmBTree::Node* CmBTree::newNode() const {
    const std::size_t places = static_cast<std::size_t>(order);
    void* block =
        ::operator new(sizeof(Node) + places * sizeof(CmObject*) + (places + 1) * sizeof(Node*), std::nothrow);
    if (block == nullptr) return nullptr;
    auto* node = new (block) Node;
    node->keys = reinterpret_cast<CmObject**>(node + 1);
    node->children = reinterpret_cast<Node**>(node->keys + places);
    std::fill_n(node->keys, places, nullptr);
    std::fill_n(node->children, places + 1, nullptr);
    return node;
}

// 0 below the first key, the key count at or above the last; an element equal to
// stored keys goes to their right.
int CmBTree::childIndex(const Node* node, const CmObject* element) {
    const int n = node->keyCount;
    if (n == 0 || element->compare(node->keys[0]) < 0) return 0;
    for (int i = n - 1; i > 0; --i)
        if (element->compare(node->keys[i]) >= 0) return i + 1;
    return 1;
}

int CmBTree::positionInParent(const Node* node) {
    const Node* parent = node->parent;
    int j = 0;
    while (parent->children[j] != node) ++j;
    return j;
}

void CmBTree::insertInNode(Node* node, int index, CmObject* key, Node* rightChild) const {
    const int n = node->keyCount;
    std::copy_backward(node->keys + index, node->keys + n, node->keys + n + 1);
    std::copy_backward(node->children + index + 1, node->children + n + 1, node->children + n + 2);
    node->keys[index] = key;
    node->children[index + 1] = rightChild;
    if (rightChild) rightChild->parent = node;
    ++node->keyCount;
}

bool CmBTree::add(CmObject* element) {
    if (element == nullptr) return false;
    SpareNodes spares(*this);
    if (root == nullptr) {
        if (!spares.reserve(1)) return false;
        root = spares.take();
        insertInNode(root, 0, element, nullptr);
    } else {
        Node* leaf = root;
        int index = childIndex(leaf, element);
        while (leaf->children[index] != nullptr) {
            leaf = leaf->children[index];
            index = childIndex(leaf, element);
        }
        // Every full node from the leaf up splits, and a full root needs a new root too.
        int needed = 0;
        const Node* full = leaf;
        for (; full && full->keyCount == order - 1; full = full->parent) ++needed;
        if (needed > 0 && full == nullptr) ++needed;
        if (!spares.reserve(needed)) return false;
        insertInNode(leaf, index, element, nullptr);
        for (Node* node = leaf; node && node->keyCount == order;) node = split(node, spares);
    }
    ++size;
    retainIfSharing(element);
    return true;
}

// Moves the keys after the median into a new right sibling and the median up;
// answers the parent, which may now be full in turn.
CmBTree::Node* CmBTree::split(Node* node, SpareNodes& spares) {
    const int median = order / 2;
    Node* right = spares.take();
    right->keyCount = order - 1 - median;
    std::copy(node->keys + median + 1, node->keys + order, right->keys);
    std::copy(node->children + median + 1, node->children + order + 1, right->children);
    for (int i = 0; i <= right->keyCount; ++i)
        if (right->children[i]) right->children[i]->parent = right;
    CmObject* up = node->keys[median];
    std::fill(node->keys + median, node->keys + order, nullptr);
    std::fill(node->children + median + 1, node->children + order + 1, nullptr);
    node->keyCount = median;

    if (node == root) {
        root = spares.take();
        root->children[0] = node;
        node->parent = root;
        insertInNode(root, 0, up, right);
        return nullptr;
    }
    Node* parent = node->parent;
    // At the node's own place: a child index could pass it when keys compare equal.
    insertInNode(parent, positionInParent(node), up, right);
    return parent;
}

bool CmBTree::removeAt(const CmIterator* iterator) {
    if (iterator == nullptr) return false;
    Position position;
    const auto* treeIterator = dynamic_cast<const CmBTreeIterator*>(iterator);
    if (treeIterator && treeIterator->tree == this)
        position = treeIterator->position;
    else
        position = locateIdentical(iterator->current());
    if (position.node == nullptr) return false;
    releaseIfOwner(removePosition(position));
    return true;
}

bool CmBTree::removeObject(const CmObject* probe) {
    const Position position = locateEqual(probe);
    if (position.node == nullptr) return false;
    releaseIfOwner(removePosition(position));
    return true;
}

bool CmBTree::removeAtIndex(int index) {
    if (index < 0 || index >= size) return false;
    Position position = firstPosition();
    while (index-- > 0) position = following(position);
    releaseIfOwner(removePosition(position));
    return true;
}

// Takes the key out and answers it, unreleased.
CmObject* CmBTree::removePosition(Position position) {
    Node* node = position.node;
    int index = position.index;
    CmObject* removed = node->keys[index];
    if (!node->isLeaf()) {
        // The in-order successor, from the leftmost leaf of the right subtree, takes its place.
        Node* leaf = node->children[index + 1];
        while (!leaf->isLeaf()) leaf = leaf->children[0];
        node->keys[index] = leaf->keys[0];
        node = leaf;
        index = 0;
    }
    const int n = node->keyCount;
    std::copy(node->keys + index + 1, node->keys + n, node->keys + index);
    node->keys[n - 1] = nullptr;
    --node->keyCount;
    rebalance(node);
    --size;
    return removed;
}

void CmBTree::rebalance(Node* node) {
    const int minimum = minimumKeys();
    while (node != root && node->keyCount < minimum) {
        Node* parent = node->parent;
        const int j = positionInParent(node);
        if (j < parent->keyCount) {
            Node* right = parent->children[j + 1];
            if (right->keyCount > minimum) {
                // Borrow through the separator from the right sibling.
                const int n = node->keyCount;
                node->keys[n] = parent->keys[j];
                node->children[n + 1] = right->children[0];
                if (right->children[0]) right->children[0]->parent = node;
                ++node->keyCount;
                parent->keys[j] = right->keys[0];
                const int m = right->keyCount;
                std::copy(right->keys + 1, right->keys + m, right->keys);
                std::copy(right->children + 1, right->children + m + 1, right->children);
                right->keys[m - 1] = nullptr;
                right->children[m] = nullptr;
                --right->keyCount;
                return;
            }
            mergeInto(node, j, right);
        } else {
            Node* left = parent->children[j - 1];
            if (left->keyCount > minimum) {
                // Borrow through the separator from the left sibling.
                const int n = node->keyCount;
                std::copy_backward(node->keys, node->keys + n, node->keys + n + 1);
                std::copy_backward(node->children, node->children + n + 1, node->children + n + 2);
                const int m = left->keyCount;
                node->keys[0] = parent->keys[j - 1];
                node->children[0] = left->children[m];
                if (node->children[0]) node->children[0]->parent = node;
                ++node->keyCount;
                parent->keys[j - 1] = left->keys[m - 1];
                left->keys[m - 1] = nullptr;
                left->children[m] = nullptr;
                --left->keyCount;
                return;
            }
            mergeInto(left, j - 1, node);
        }
        node = parent;
    }
    if (root->keyCount == 0) {
        Node* old = root;
        root = old->children[0];
        if (root) root->parent = nullptr;
        ::operator delete(old);
    }
}

// Appends the parent's separator and the right node's keys and children to the
// left node, frees the right node and takes both out of the parent.
void CmBTree::mergeInto(Node* left, int separator, Node* right) {
    Node* parent = left->parent;
    const int n = left->keyCount;
    const int m = right->keyCount;
    left->keys[n] = parent->keys[separator];
    std::copy(right->keys, right->keys + m, left->keys + n + 1);
    std::copy(right->children, right->children + m + 1, left->children + n + 1);
    for (int i = n + 1; i <= n + 1 + m; ++i)
        if (left->children[i]) left->children[i]->parent = left;
    left->keyCount = n + 1 + m;
    ::operator delete(right);

    const int p = parent->keyCount;
    std::copy(parent->keys + separator + 1, parent->keys + p, parent->keys + separator);
    std::copy(parent->children + separator + 2, parent->children + p + 1, parent->children + separator + 1);
    parent->keys[p - 1] = nullptr;
    parent->children[p] = nullptr;
    --parent->keyCount;
}

void CmBTree::removeAll() {
    // Emptied first, so that what a release sets off finds a consistent tree.
    Node* old = root;
    root = nullptr;
    size = 0;
    if (old) freeTree(old);
}

void CmBTree::freeTree(Node* node) const {
    for (int i = 0; i <= node->keyCount; ++i)
        if (node->children[i]) freeTree(node->children[i]);
    for (int i = 0; i < node->keyCount; ++i) releaseIfOwner(node->keys[i]);
    ::operator delete(node);
}

CmObject* CmBTree::at(int index) const {
    if (index < 0 || index >= size) return nullptr;
    Position position = firstPosition();
    while (index-- > 0) position = following(position);
    return keyAt(position);
}

CmObject* CmBTree::find(const CmObject* probe) const {
    return keyAt(locateEqual(probe));
}

// The first key of a node the probe compares equal to, else down the child index.
// One pass per node: keys stand in order, so none after a greater key can be equal.
CmBTree::Position CmBTree::locateEqual(const CmObject* probe) const {
    if (probe == nullptr) return {};
    Node* node = root;
    while (node) {
        int i = 0;
        for (; i < node->keyCount; ++i) {
            const int order = probe->compare(node->keys[i]);
            if (order == 0) return { node, i };
            if (order < 0) break;
        }
        node = node->children[i];
    }
    return {};
}

// Calls visit(node, index) on every key the probe compares equal to, in order,
// descending only where such keys can stand; stops when visit answers true.
template <class Visit>
bool CmBTree::visitEqualKeys(Node* node, const CmObject* probe, Visit& visit) {
    int i = 0;
    while (i < node->keyCount && probe->compare(node->keys[i]) > 0) ++i;
    for (;; ++i) {
        if (node->children[i] && visitEqualKeys(node->children[i], probe, visit)) return true;
        if (i >= node->keyCount || probe->compare(node->keys[i]) != 0) return false;
        if (visit(node, i)) return true;
    }
}

int CmBTree::occurrencesOf(const CmObject* probe) const {
    if (probe == nullptr || root == nullptr) return 0;
    int count = 0;
    auto counter = [&count](Node*, int) {
        ++count;
        return false;
    };
    visitEqualKeys(root, probe, counter);
    return count;
}

// The position holding the very pointer. Equal elements may stand in several
// subtrees, so the search looks wherever the element compares equal, then (for a
// class whose compare is no consistent order) through the whole tree.
CmBTree::Position CmBTree::locateIdentical(const CmObject* element) const {
    if (element == nullptr || root == nullptr) return {};
    Position found;
    auto match = [element, &found](Node* node, int index) {
        if (node->keys[index] != element) return false;
        found = { node, index };
        return true;
    };
    if (visitEqualKeys(root, element, match)) return found;
    for (Position position = firstPosition(); position.node; position = following(position))
        if (position.node->keys[position.index] == element) return position;
    return {};
}

std::unique_ptr<CmIterator> CmBTree::createIterator() const {
    return std::make_unique<CmBTreeIterator>(this);
}

int CmBTree::height() const {
    int levels = 0;
    for (const Node* node = root; node; node = node->children[0]) ++levels;
    return levels;
}

CmBTree::Position CmBTree::firstPosition() const {
    if (root == nullptr) return {};
    Node* node = root;
    while (!node->isLeaf()) node = node->children[0];
    return { node, 0 };
}

CmBTree::Position CmBTree::lastPosition() const {
    if (root == nullptr) return {};
    Node* node = root;
    while (!node->isLeaf()) node = node->children[node->keyCount];
    return { node, node->keyCount - 1 };
}

CmObject* CmBTree::keyAt(Position position) {
    return position.node ? position.node->keys[position.index] : nullptr;
}

CmBTree::Position CmBTree::following(Position position) {
    Node* node = position.node;
    if (!node->isLeaf()) {
        node = node->children[position.index + 1];
        while (!node->isLeaf()) node = node->children[0];
        return { node, 0 };
    }
    if (position.index + 1 < node->keyCount) return { node, position.index + 1 };
    // Up to the first ancestor with a key after the child we come from.
    while (node->parent) {
        const int j = positionInParent(node);
        node = node->parent;
        if (j < node->keyCount) return { node, j };
    }
    return {};
}

CmBTree::Position CmBTree::preceding(Position position) {
    Node* node = position.node;
    if (!node->isLeaf()) {
        node = node->children[position.index];
        while (!node->isLeaf()) node = node->children[node->keyCount];
        return { node, node->keyCount - 1 };
    }
    if (position.index > 0) return { node, position.index - 1 };
    while (node->parent) {
        const int j = positionInParent(node);
        node = node->parent;
        if (j > 0) return { node, j - 1 };
    }
    return {};
}

bool CmBTree::isValid() const {
    if (root == nullptr) return size == 0;
    if (root->parent != nullptr || root->keyCount == 0) return false;
    int leafDepth = -1;
    int keys = 0;
    if (!checkNode(root, 0, leafDepth, keys) || keys != size) return false;
    const CmObject* previous = nullptr;
    for (Position position = firstPosition(); position.node; position = following(position)) {
        const CmObject* key = position.node->keys[position.index];
        if (previous && key->compare(previous) < 0) return false;
        previous = key;
    }
    return true;
}

bool CmBTree::checkNode(const Node* node, int depth, int& leafDepth, int& keys) const {
    const int n = node->keyCount;
    if (n > order - 1 || (node != root && n < minimumKeys())) return false;
    for (int i = 0; i < order; ++i)
        if ((node->keys[i] != nullptr) != (i < n)) return false;
    if (node->isLeaf()) {
        if (leafDepth < 0) leafDepth = depth;
        if (depth != leafDepth || std::any_of(node->children, node->children + order + 1, [](Node* c) { return c; }))
            return false;
    } else {
        for (int i = 0; i <= order; ++i) {
            const Node* child = node->children[i];
            if ((child != nullptr) != (i <= n)) return false;
            if (child && (child->parent != node || !checkNode(child, depth + 1, leafDepth, keys))) return false;
        }
    }
    keys += n;
    return true;
}
