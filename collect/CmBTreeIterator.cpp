#include "collect/CmBTreeIterator.h"

CmBTreeIterator::CmBTreeIterator(const CmBTree* tree) : tree(tree), position(tree->firstPosition()) {
}

CmObject* CmBTreeIterator::next() {
    CmObject* element = current();
    if (element) position = CmBTree::following(position);
    return element;
}

CmObject* CmBTreeIterator::previous() {
    CmObject* element = current();
    if (element) position = CmBTree::preceding(position);
    return element;
}

CmObject* CmBTreeIterator::current() const {
    return CmBTree::keyAt(position);
}
