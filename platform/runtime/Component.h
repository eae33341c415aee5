// The component base: an owner that frees its components, removal notification, and
// published properties readable and writable by name.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

class TComponent;

enum class TOperation { opInsert, opRemove };

// The value of a published property: a text, an integer or a component reference.
using TPropertyValue = std::variant<std::string, std::int64_t, TComponent*>;

// A component is created with an owner (or none). The owner destroys its components, the
// last created first, when it is destroyed itself; a component destroyed on its own leaves
// its owner's list. Components are always allocated with new.
//
// When a component is inserted into or removed from an owner, the owner and every component
// it owns receive Notification. A component that refers to one of another owner asks for
// FreeNotification so that it hears of that one's removal too.
//
// Published properties: the base publishes "Name" and "Tag"; a derived class adds its own
// in its constructor with Publish, so they follow those of the base in declaration order.
class TComponent {
public:
    explicit TComponent(TComponent* owner);
    virtual ~TComponent();
    TComponent(const TComponent&) = delete;
    TComponent& operator=(const TComponent&) = delete;

    TComponent* Owner() const noexcept { return owner_; }
    int ComponentCount() const noexcept { return static_cast<int>(components_.size()); }
    TComponent* Components(int index) const;

    const std::string& Name() const noexcept { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    std::int64_t Tag() const noexcept { return tag_; }
    void SetTag(std::int64_t tag) noexcept { tag_ = tag; }

    // Ask other to send this component Notification(other, opRemove) when it goes away.
    void FreeNotification(TComponent* other);
    void RemoveFreeNotification(TComponent* other);

    // The names of the published properties, base first.
    std::vector<std::string> PropertyNames() const;
    // Read or write a published property by name. An unknown name raises
    // "Property %s does not exist"; a value of the wrong kind "Invalid property value".
    TPropertyValue GetPropertyValue(std::string_view name) const;
    void SetPropertyValue(std::string_view name, const TPropertyValue& value);

protected:
    // Called on the owner and on each component it owns when a component is inserted or
    // removed. Derived classes call the base first.
    virtual void Notification(TComponent* component, TOperation operation);

    void Publish(std::string name, std::function<TPropertyValue()> read,
                 std::function<void(const TPropertyValue&)> write);

private:
    struct Property {
        std::string name;
        std::function<TPropertyValue()> read;
        std::function<void(const TPropertyValue&)> write;
    };

    const Property& FindProperty(std::string_view name) const;
    void Insert(TComponent* component);
    void Remove(TComponent* component);
    void NotifyAll(TComponent* component, TOperation operation);

    TComponent* owner_;
    std::vector<TComponent*> components_;
    std::vector<TComponent*> freeNotifies_;
    std::vector<Property> properties_;
    std::string name_;
    std::int64_t tag_ = 0;
};

// Reads a text property value; raises "Invalid property value" for another kind.
const std::string& PropertyText(const TPropertyValue& value);
