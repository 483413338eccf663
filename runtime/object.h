// Object, the base of every game-level collected class, and ThrowableObject,
// the type the host catches around every call into the game.
#pragma once

#include "runtime/gc.h"
#include "runtime/string.h"

class Object : public gc_object {
public:
    // Base constructor step of every class's m_new chain.
    Object* m_new() { return this; }
    // Identity only.
    virtual bool Equals(Object* other);
    // The difference of the two addresses (this minus other), as an int.
    virtual int Compare(Object* other);
    // Text the debugger shows for the object.
    virtual String debug();
};

class ThrowableObject : public Object {
public:
    ThrowableObject* m_new() { return this; }
};
