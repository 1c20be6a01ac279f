#pragma once

#include "astro/Object.h"

namespace Astro {

// An object that holds its parent strongly (null for a root). Parents never
// refer to their children, so the graph has no cycles and dropping the last
// reference to a leaf frees its chain of otherwise unused ancestors.
class ParentedObject : public Object {
public:
    explicit ParentedObject(Object* parent);
    ~ParentedObject() override;

    Object* getParent() override;

protected:
    Retainer<Object> _parent;
};

} // namespace Astro
