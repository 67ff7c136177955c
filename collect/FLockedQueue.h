#pragma once

// A first-in first-out queue of entry pointers with its own lock, safe to use
// from any thread. The queue owns its nodes, never the entries.

#include "collect/FLock.h"

#include <new>
#include <utility>

template <class Entry>
class FLockedQueue {
public:
    FLockedQueue() = default;
    ~FLockedQueue() {
        while (head != nullptr) delete std::exchange(head, head->next);
    }
    FLockedQueue(const FLockedQueue&) = delete;
    FLockedQueue& operator=(const FLockedQueue&) = delete;

    // Appends at the tail; false when no node could be allocated.
    bool put(Entry* entry) {
        Node* node = new (std::nothrow) Node { entry, nullptr };
        if (node == nullptr) return false;
        FLockHolder holder(lock);
        if (tail == nullptr) {
            head = node;
        } else {
            tail->next = node;
        }
        tail = node;
        return true;
    }

    // Inserts at the head; false when no node could be allocated.
    bool putFront(Entry* entry) {
        Node* node = new (std::nothrow) Node { entry, nullptr };
        if (node == nullptr) return false;
        FLockHolder holder(lock);
        node->next = head;
        head = node;
        if (tail == nullptr) tail = node;
        return true;
    }

    // Removes the head and answers its entry; null when the queue is empty.
    Entry* get() {
        Node* node = nullptr;
        {
            FLockHolder holder(lock);
            node = head;
            if (node == nullptr) return nullptr;
            head = node->next;
            if (head == nullptr) tail = nullptr;
        }
        Entry* entry = node->entry;
        delete node;
        return entry;
    }

    // The queue's lock, for callers that must act on the queue and their own
    // state as one step; it is recursive, so the queue's operations still work.
    FLock& getLock() { return lock; }

private:
    struct Node {
        Entry* entry { nullptr };
        Node* next { nullptr };
    };

    FLock lock;
    Node* head { nullptr };
    Node* tail { nullptr };
};
