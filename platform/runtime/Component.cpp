/*
 * Keeps, for each component, an owned list, a two-way list of peers to notify on removal, and
 * named property getters and setters. Construction with an owner joins that owner's list and
 * notifies the owner's tree. Destruction notifies peers, deletes owned components newest first,
 * then leaves the owner's list. Notification runs recursively down the owned tree.
 */
#include "runtime/Component.h"

#include "runtime/Checked.h"
#include "runtime/Exceptions.h"

#include <algorithm>

namespace {

void Erase(std::vector<TComponent*>& list, TComponent* item) {
    list.erase(std::remove(list.begin(), list.end(), item), list.end());
}

[[noreturn]] void InvalidValue() {
    throw Exception("Invalid property value");
}

} // namespace

TComponent::TComponent(TComponent* owner) : owner_(owner) {
    Publish(
        "Name", [this] { return TPropertyValue(name_); },
        [this](const TPropertyValue& value) { name_ = PropertyText(value); });
    Publish(
        "Tag", [this] { return TPropertyValue(tag_); },
        [this](const TPropertyValue& value) {
            // Only an int64 value passes; any other kind raises.
            const auto* tag = std::get_if<std::int64_t>(&value);
            if (tag == nullptr)
                InvalidValue();
            tag_ = *tag;
        });
    if (owner_ != nullptr)
        owner_->Insert(this);
}

TComponent::~TComponent() {
    // Peers that asked to hear of our removal drop their references first, while the
    // components we own still exist for them to look at.
    const std::vector<TComponent*> peers = freeNotifies_;
    // The loop runs over a copy because each peer's Notification calls RemoveFreeNotification,
    // which erases entries from this list.
    for (TComponent* peer : peers) {
        Erase(peer->freeNotifies_, this);
        peer->Notification(this, TOperation::opRemove);
    }
    freeNotifies_.clear();

    // The last created goes first, so a component never outlives one created before it.
    while (!components_.empty())
        delete components_.back();

    if (owner_ != nullptr) {
        // This erase shrinks the owner's list during its own destruction loop; without it, that
        // loop would never end.
        owner_->Remove(this);
        owner_->Notification(this, TOperation::opRemove);
    }
}

TComponent* TComponent::Components(int index) const {
    // An empty list gives a high bound of -1, so every index raises ERangeError; with three
    // components, only 0 to 2 pass.
    return components_[static_cast<std::size_t>(RangeChecked(index, 0, ComponentCount() - 1))];
}

void TComponent::FreeNotification(TComponent* other) {
    if (other == nullptr || other == this)
        return;
    // The link is stored once on each side, so whichever of the two dies first can unlink itself
    // from the other.
    if (std::find(freeNotifies_.begin(), freeNotifies_.end(), other) == freeNotifies_.end()) {
        freeNotifies_.push_back(other);
        other->freeNotifies_.push_back(this);
    }
}

void TComponent::RemoveFreeNotification(TComponent* other) {
    if (other == nullptr)
        return;
    Erase(freeNotifies_, other);
    Erase(other->freeNotifies_, this);
}

void TComponent::Notification(TComponent* component, TOperation operation) {
    // A removed component is dropped from this one's free-notification links before the notice
    // goes on to the owned components.
    if (operation == TOperation::opRemove)
        RemoveFreeNotification(component);
    const std::vector<TComponent*> owned = components_;
    for (TComponent* child : owned)
        child->Notification(component, operation);
}

void TComponent::Insert(TComponent* component) {
    components_.push_back(component);
    // The owner and its whole tree, the new component included, hear of the insertion.
    Notification(component, TOperation::opInsert);
}

void TComponent::Remove(TComponent* component) {
    Erase(components_, component);
}

void TComponent::Publish(std::string name, std::function<TPropertyValue()> read,
                         std::function<void(const TPropertyValue&)> write) {
    properties_.push_back({std::move(name), std::move(read), std::move(write)});
}

std::vector<std::string> TComponent::PropertyNames() const {
    std::vector<std::string> names;
    for (const Property& property : properties_)
        names.push_back(property.name);
    return names;
}

const TComponent::Property& TComponent::FindProperty(std::string_view name) const {
    for (const Property& property : properties_)
        if (property.name == name)
            return property;
    // Names are matched exactly and the first one published wins, so a later duplicate is never
    // reached.
    throw Exception("Property " + std::string(name) + " does not exist");
}

TPropertyValue TComponent::GetPropertyValue(std::string_view name) const {
    return FindProperty(name).read();
}

void TComponent::SetPropertyValue(std::string_view name, const TPropertyValue& value) {
    FindProperty(name).write(value);
}

const std::string& PropertyText(const TPropertyValue& value) {
    const auto* text = std::get_if<std::string>(&value);
    if (text == nullptr)
        InvalidValue();
    return *text;
}
