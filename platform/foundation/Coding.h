#pragma once
// What an object implements to be stored in a keyed archive: its class name and the values it
// writes by key. Reading back is the class's own: a constructor or create(...) taking a
// KeyedUnarchiver, which reads the same keys (an absent key reads as 0, false or none).
#include <string>

namespace platform {

class KeyedArchiver;

class Coding {
public:
    virtual ~Coding() = default;
    // The name stored with the object's values ("SVObserver"); checked on reading when asked.
    virtual std::string classNameForCoder() const = 0;
    virtual void encodeWithCoder(KeyedArchiver& coder) const = 0;
};

}  // namespace platform
