#pragma once

#include <concepts>
#include <functional>
#include <type_traits>
#include <utility>

// A function handed the items of a read one at a time (rows of a query, lines of a table). One
// that returns bool ends the read early by returning false (true: go on); one that returns
// nothing is handed every item.
template <typename Item> class ReadVisitor {
public:
    ReadVisitor() = default;
    template <typename Visit>
    requires(!std::same_as<std::remove_cvref_t<Visit>, ReadVisitor> && std::invocable<Visit&, Item>)
        ReadVisitor(Visit visit) { // NOLINT: taken as it stands wherever a visitor is asked for
        if constexpr (std::is_void_v<std::invoke_result_t<Visit&, Item>>)
            visit_ = [visit = std::move(visit)](Item item) mutable {
                visit(item);
                return true;
            };
        else
            visit_ = std::move(visit);
    }

    // True when a function was given.
    explicit operator bool() const { return bool(visit_); }
    // Hands on one item; false when the read is to end here.
    bool operator()(Item item) const { return visit_(item); }

private:
    std::function<bool(Item)> visit_;
};
