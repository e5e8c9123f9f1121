// An object taken from those that earlier holders gave back, or made anew when none is left, and
// given back when its holder ends. A drawing's buffers are megabytes: allocated for every drawing,
// the system maps and clears their pages again each time, which takes longer than drawing a curve
// of some ten thousand points. Kept, they are the pages the last drawing left, already mapped.
// As many objects are kept as were ever held at once; they last as long as the process.
#pragma once

#include <memory>
#include <mutex>
#include <new>
#include <utility>
#include <vector>

template<typename T> class Reused
{
public:
    Reused()
        : fObject(_Take())
    {
    }
    ~Reused()
    {
        Stock& stock = _Stock();
        std::lock_guard<std::mutex> lock(stock.mutex);
        try {
            stock.kept.push_back(std::move(fObject));
        } catch (const std::bad_alloc&) {
            // Not kept: the object goes with its holder.
        }
    }
    Reused(const Reused&) = delete;
    Reused& operator=(const Reused&) = delete;

    T& operator*() const { return *fObject; }
    T* operator->() const { return fObject.get(); }

private:
    struct Stock
    {
        std::mutex mutex;
        std::vector<std::unique_ptr<T>> kept;
    };

    // Never destroyed, so that a holder ending while the process exits still finds it.
    static Stock& _Stock()
    {
        static Stock* stock = new Stock;
        return *stock;
    }

    static std::unique_ptr<T> _Take()
    {
        Stock& stock = _Stock();
        {
            std::lock_guard<std::mutex> lock(stock.mutex);
            if (!stock.kept.empty()) {
                std::unique_ptr<T> object = std::move(stock.kept.back());
                stock.kept.pop_back();
                return object;
            }
        }
        return std::make_unique<T>();
    }

    std::unique_ptr<T> fObject;
};
