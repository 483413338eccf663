// Ordered maps from int keys to objects, kept as red-black trees.
//
// The value type lives in a higher module, so these are templates; each
// module names its instantiation (typedef c_IntMapT<c_DisplayMode> c_IntMap).
// Every node and map is a collected object; every reference store goes
// through the write barrier.
#pragma once

#include <cstdint>

#include "runtime/runtime.h"

// Each node links to its parent as well as its children, so rotations and the fix-up can climb the
// tree without a stack; mark traces all four references.
template <class V> class c_NodeT : public Object {
public:
    int m_key = 0;
    c_NodeT* m_right = nullptr;
    c_NodeT* m_left = nullptr;
    V* m_value = nullptr;
    int m_color = 0; // -1 red, 1 black
    c_NodeT* m_parent = nullptr;

    // Sets key, value, colour and parent only; the caller links the node into the parent's left or
    // right slot, as p_Set does right after creating it.
    c_NodeT* m_new(int key, V* value, int color, c_NodeT* parent) {
        Object::m_new();
        m_key = key;
        gc_assign(m_value, value);
        m_color = color;
        gc_assign(m_parent, parent);
        return this;
    }
    c_NodeT* m_new2() {
        Object::m_new();
        return this;
    }
    void mark() override {
        gc_mark_q(m_right);
        gc_mark_q(m_left);
        gc_mark_q(m_value);
        gc_mark_q(m_parent);
    }
};

template <class V> class c_MapT : public Object {
public:
    typedef c_NodeT<V> Node;

    Node* m_root = nullptr;

    c_MapT* m_new() {
        Object::m_new();
        return this;
    }
    // Ordering used by every search: positive sends the key right, negative sends it left, and
    // zero means the key is already present.
    virtual int p_Compare(int a, int b) = 0;

    // True when a node was added, false when an existing key's value was replaced.
    bool p_Set(int key, V* value) {
        // Descends from the root, remembering the last node visited and the last comparison, so
        // the new node's side under parent is known without comparing again.
        Node* node = m_root;
        Node* parent = nullptr;
        int cmp = 0;
        while (node) {
            parent = node;
            cmp = p_Compare(key, node->m_key);
            if (cmp > 0) {
                node = node->m_right;
            } else if (cmp < 0) {
                node = node->m_left;
            } else {
                // An equal key keeps its node, position and colour; only the value is replaced, so
                // no rebalancing is needed.
                gc_assign(node->m_value, value);
                return false;
            }
        }
        // New nodes start red (-1), which leaves every path's black count unchanged; the only
        // conflict that can arise is red under red, which p_InsertFixup removes.
        node = (new Node)->m_new(key, value, -1, parent);
        if (!parent) {
            // A lone root stays red until the next insertion recolours it.
            gc_assign(m_root, node);
        } else {
            // cmp still holds the comparison with parent from the last loop pass; for example, key
            // 7 under parent 5 gives cmp 2, so the node goes right.
            if (cmp > 0) {
                gc_assign(parent->m_right, node);
            } else {
                gc_assign(parent->m_left, node);
            }
            p_InsertFixup(node);
        }
        return true;
    }
    // Same as p_Set, including replacing the value of an existing key.
    bool p_Insert(int key, V* value) { return p_Set(key, value); }
    bool p_Contains(int key) { return p_FindNode(key) != nullptr; }
    // Binary search from the root using p_Compare; returns nullptr when the map is empty or the
    // key is absent.
    Node* p_FindNode(int key) {
        Node* node = m_root;
        while (node) {
            int cmp = p_Compare(key, node->m_key);
            if (cmp > 0) {
                node = node->m_right;
            } else if (cmp < 0) {
                node = node->m_left;
            } else {
                return node;
            }
        }
        return nullptr;
    }

    // Lifts n's right child c into n's place: c's left subtree becomes n's right and n becomes c's
    // left, while parent links and m_root follow; key order is kept. n must have a right child.
    int p_RotateLeft(Node* n) {
        Node* c = n->m_right;
        gc_assign(n->m_right, c->m_left);
        if (c->m_left) gc_assign(c->m_left->m_parent, n);
        gc_assign(c->m_parent, n->m_parent);
        if (n->m_parent) {
            if (n == n->m_parent->m_right) {
                gc_assign(n->m_parent->m_right, c);
            } else {
                gc_assign(n->m_parent->m_left, c);
            }
        } else {
            gc_assign(m_root, c);
        }
        gc_assign(c->m_left, n);
        gc_assign(n->m_parent, c);
        return 0;
    }
    // Mirror of p_RotateLeft: n's left child takes its place, and that child's right subtree
    // becomes n's left. n must have a left child.
    int p_RotateRight(Node* n) {
        Node* c = n->m_left;
        gc_assign(n->m_left, c->m_right);
        if (c->m_right) gc_assign(c->m_right->m_parent, n);
        gc_assign(c->m_parent, n->m_parent);
        if (n->m_parent) {
            if (n == n->m_parent->m_right) {
                gc_assign(n->m_parent->m_right, c);
            } else {
                gc_assign(n->m_parent->m_left, c);
            }
        } else {
            gc_assign(m_root, c);
        }
        gc_assign(c->m_right, n);
        gc_assign(n->m_parent, c);
        return 0;
    }
    // Runs while the parent is red and has a parent. With a red uncle, it recolours parent and
    // uncle black and the grandparent red, then continues from the grandparent. With a black or
    // missing uncle, it first turns an inner child outward, then recolours and rotates at the
    // grandparent, which ends the loop.
    int p_InsertFixup(Node* node) {
        while (node->m_parent && node->m_parent->m_color == -1 && node->m_parent->m_parent) {
            Node* grand = node->m_parent->m_parent;
            if (node->m_parent == grand->m_left) {
                Node* uncle = grand->m_right;
                if (uncle && uncle->m_color == -1) {
                    node->m_parent->m_color = 1;
                    uncle->m_color = 1;
                    grand->m_color = -1;
                    node = grand;
                } else {
                    // An inner child (the right child of a left child) is made an outer one by
                    // rotating at the parent; node then names the former parent, which is now the
                    // lower of the two.
                    if (node == node->m_parent->m_right) {
                        node = node->m_parent;
                        p_RotateLeft(node);
                    }
                    node->m_parent->m_color = 1;
                    node->m_parent->m_parent->m_color = -1;
                    p_RotateRight(node->m_parent->m_parent);
                }
            } else {
                Node* uncle = grand->m_left;
                if (uncle && uncle->m_color == -1) {
                    node->m_parent->m_color = 1;
                    uncle->m_color = 1;
                    grand->m_color = -1;
                    node = grand;
                } else {
                    if (node == node->m_parent->m_left) {
                        node = node->m_parent;
                        p_RotateRight(node);
                    }
                    node->m_parent->m_color = 1;
                    node->m_parent->m_parent->m_color = -1;
                    p_RotateLeft(node->m_parent->m_parent);
                }
            }
        }
        // Blackening the root last also undoes a red recolouring that climbed up to the root.
        m_root->m_color = 1;
        return 0;
    }

    // Only the root is marked here; the rest of the tree is reached through each node's own mark.
    void mark() override { gc_mark_q(m_root); }
};

template <class V> class c_IntMapT : public c_MapT<V> {
public:
    c_IntMapT* m_new() {
        c_MapT<V>::m_new();
        return this;
    }
    // Plain int subtraction, wrapping like the machine's.
    int p_Compare(int a, int b) override {
        // The sign of the difference decides the order; for example, Compare(3, 5) gives -2, so 3
        // goes left of 5.
        return static_cast<int>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b));
    }
};
