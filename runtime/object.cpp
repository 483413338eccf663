// The Object base class.
#include "runtime/object.h"

#include <cstdint>

// True only for the very same object; null and every other object give false.
bool Object::Equals(Object* other) {
    return other == this;
}

int Object::Compare(Object* other) {
    return static_cast<int>(reinterpret_cast<intptr_t>(this) - reinterpret_cast<intptr_t>(other));
}

String Object::debug() {
    return String("+Object\n");
}
