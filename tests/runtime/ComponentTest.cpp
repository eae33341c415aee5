// Owners free their components; removal is announced; properties go by name.
#include "runtime/Component.h"

#include "runtime/Exceptions.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Records the notifications it receives and its own destruction.
class Probe : public TComponent {
public:
    // Passing the owner to TComponent enrols the probe with it, and the owner later frees it. So
    // tests create owned probes with new and need not delete them.
    Probe(TComponent* owner, std::vector<std::string>& log, std::string name)
        : TComponent(owner), log_(log) {
        SetName(std::move(name));
    }
    // Runs before the base destructor, so "destroy X" is logged ahead of the removal notices that
    // the destruction sends.
    ~Probe() override { log_.push_back("destroy " + Name()); }

protected:
    // The base handler runs first, and only removals of other components are logged.
    void Notification(TComponent* component, TOperation operation) override {
        TComponent::Notification(component, operation);
        if (operation == TOperation::opRemove && component != this)
            log_.push_back(Name() + " hears " + component->Name() + " go");
    }

private:
    // Held by reference, so the vector must outlive every probe that writes to it.
    std::vector<std::string>& log_;
};

// The owner frees the newer probe first. The first probe, still alive, hears it go before it is
// freed itself.
TEST(Component, TheOwnerFreesItsComponentsLastFirst) {
    std::vector<std::string> log;
    {
        TComponent owner(nullptr);
        new Probe(&owner, log, "first");
        new Probe(&owner, log, "second");
        EXPECT_EQ(owner.ComponentCount(), 2);
    }
    EXPECT_EQ(log, (std::vector<std::string>{"destroy second", "first hears second go",
                                             "destroy first"}));
}

// Deleting an owned component takes it off its owner's list, and the component that remains is
// told.
TEST(Component, AComponentFreedAloneLeavesItsOwnerAndIsAnnounced) {
    std::vector<std::string> log;
    TComponent owner(nullptr);
    auto* first = new Probe(&owner, log, "first");
    new Probe(&owner, log, "second");
    delete first;
    EXPECT_EQ(owner.ComponentCount(), 1);
    EXPECT_EQ(log, (std::vector<std::string>{"destroy first", "second hears first go"}));
}

// The watcher hears of the watched probe's removal, though the two have different owners.
TEST(Component, FreeNotificationReachesAcrossOwners) {
    std::vector<std::string> log;
    TComponent ownerA(nullptr);
    TComponent ownerB(nullptr);
    auto* watcher = new Probe(&ownerA, log, "watcher");
    auto* watched = new Probe(&ownerB, log, "watched");
    watcher->FreeNotification(watched);
    delete watched;
    EXPECT_EQ(log, (std::vector<std::string>{"destroy watched", "watcher hears watched go"}));
    log.clear();
    delete watcher; // nothing left to tell
    EXPECT_EQ(log, (std::vector<std::string>{"destroy watcher"}));
}

// Values travel as a variant, and Tag takes an int64. A string for Tag raises Exception, and so
// does an unknown name, whose message names the property.
TEST(Component, PropertiesByName) {
    TComponent component(nullptr);
    EXPECT_EQ(component.PropertyNames(), (std::vector<std::string>{"Name", "Tag"}));
    component.SetPropertyValue("Name", std::string("lex"));
    component.SetPropertyValue("Tag", std::int64_t{99});
    EXPECT_EQ(component.Name(), "lex");
    EXPECT_EQ(std::get<std::int64_t>(component.GetPropertyValue("Tag")), 99);
    try {
        component.GetPropertyValue("Colour");
        FAIL();
    } catch (const Exception& error) {
        EXPECT_EQ(error.Message(), "Property Colour does not exist");
    }
    EXPECT_THROW(component.SetPropertyValue("Tag", std::string("x")), Exception);
}

} // namespace
