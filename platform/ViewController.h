// The base of the host's view controllers: created from an interface
// description, told before its view is shown, and given the trait
// collection of the environment. Outlets named in the description are
// connected through setViewForOutlet after initialisation.
#pragma once

#include <memory>
#include <string_view>

#include "platform/Coder.h"
#include "platform/TraitCollection.h"
#include "platform/View.h"

namespace Platform {

class ViewController {
public:
    ViewController() = default;
    virtual ~ViewController();
    ViewController(const ViewController&) = delete;
    ViewController& operator=(const ViewController&) = delete;

    // The platform's own initialisation: this controller, or nullptr when the
    // coder cannot be read. Subclasses call it first and build nothing when it
    // yields nullptr.
    virtual ViewController* initWithCoder(const Coder& coder);

    // Called before the view is shown.
    virtual void viewWillAppear(bool animated);
    // Whether viewWillAppear reached the base since creation.
    bool hasAppeared() const { return _appeared; }

    const TraitCollection& traitCollection() const { return _traitCollection; }
    void setTraitCollection(const TraitCollection& traits) { _traitCollection = traits; }

    // The root view of the controller, held by the host's hierarchy.
    std::shared_ptr<View> view() const { return _view.lock(); }
    void setView(const std::shared_ptr<View>& view) { _view = view; }

    // Connects the outlet `name` of the interface description to `view`; the
    // base knows no outlets and ignores the call. False when not connected.
    virtual bool setViewForOutlet(std::string_view name, const std::shared_ptr<View>& view);

private:
    TraitCollection _traitCollection;
    std::weak_ptr<View> _view;
    bool _appeared = false;
};

} // namespace Platform
