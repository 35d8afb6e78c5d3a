// Value: the run time's dynamically typed value.
//
// Sheet cells, settings, records and the document stream all carry Values. A Value is
// nothing, a text, a number (a double with its own display width and count of decimals),
// a date, a logical, an array, a callback or an object. Arrays and objects are shared by
// reference, as the run time shares them: copying a Value that holds an array copies the
// reference; use Value::copyArray() where a real copy is wanted.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "platform/rt/toint.h"

namespace rt {

class Value;
using ValueArray = std::vector<Value>;
using ArrayRef = std::shared_ptr<ValueArray>;

// Arguments of a callback, passed by reference: a callback may assign to them.
using Args = std::vector<Value>;
using CallbackFn = std::function<Value(Args&)>;
using CallbackRef = std::shared_ptr<CallbackFn>;

// Base of every object that a Value can hold (windows, the sheet, the chart ...).
struct Object {
    virtual ~Object() = default;
};
using ObjectRef = std::shared_ptr<Object>;

// A calendar date; the empty date has julian == 0.
struct Date {
    int32_t julian = 0;  // Julian day number, 0 = empty
    bool empty() const { return julian == 0; }
    friend bool operator==(const Date&, const Date&) = default;
    friend auto operator<=>(const Date&, const Date&) = default;
};

// A number with its display attributes. width < 0 means "no width of its own".
struct Number {
    double value = 0.0;
    int width = -1;
    int decimals = 0;
};

enum class Kind { Nil, Text, Number, Date, Logical, Array, Callback, Object };

class Value {
public:
    Value() = default;
    Value(std::nullptr_t) {}
    Value(const char* s) : v_(std::string(s)) {}
    Value(std::string s) : v_(std::move(s)) {}
    Value(std::string_view s) : v_(std::string(s)) {}
    Value(double d) : v_(Number{d, -1, 0}) {}
    Value(int i) : v_(Number{double(i), -1, 0}) {}
    Value(long i) : v_(Number{double(i), -1, 0}) {}
    Value(long long i) : v_(Number{double(i), -1, 0}) {}
    Value(unsigned i) : v_(Number{double(i), -1, 0}) {}
    Value(unsigned long i) : v_(Number{double(i), -1, 0}) {}
    Value(unsigned long long i) : v_(Number{double(i), -1, 0}) {}
    Value(Number n) : v_(n) {}
    Value(Date d) : v_(d) {}
    Value(bool b) : v_(b) {}
    Value(ArrayRef a) : v_(std::move(a)) {}
    Value(ValueArray a) : v_(std::make_shared<ValueArray>(std::move(a))) {}
    Value(CallbackRef c) : v_(std::move(c)) {}
    Value(ObjectRef o) : v_(std::move(o)) {}

    // A number with its own display width and decimals.
    static Value number(double d, int width, int decimals) { return Value(Number{d, width, decimals}); }
    // A number with decimals but no width of its own.
    static Value numberDec(double d, int decimals) { return Value(Number{d, -1, decimals}); }
    static Value array(std::size_t n = 0) { return Value(std::make_shared<ValueArray>(n)); }
    static Value callback(CallbackFn f) { return Value(std::make_shared<CallbackFn>(std::move(f))); }
    // A callback that takes no arguments.
    template <class F>
    static Value block(F f)
    {
        return callback([f = std::move(f)](Args&) -> Value {
            if constexpr (std::is_void_v<decltype(f())>) {
                f();
                return Value();
            } else {
                return Value(f());
            }
        });
    }

    Kind kind() const { return Kind(v_.index()); }
    bool isNil() const { return kind() == Kind::Nil; }
    bool isText() const { return kind() == Kind::Text; }
    bool isNumber() const { return kind() == Kind::Number; }
    bool isDate() const { return kind() == Kind::Date; }
    bool isLogical() const { return kind() == Kind::Logical; }
    bool isArray() const { return kind() == Kind::Array; }
    bool isCallback() const { return kind() == Kind::Callback; }
    bool isObject() const { return kind() == Kind::Object; }

    // Accessors answer a neutral value when the kind does not match.
    const std::string& text() const
    {
        static const std::string none;
        auto p = std::get_if<std::string>(&v_);
        return p ? *p : none;
    }
    double num() const
    {
        auto p = std::get_if<Number>(&v_);
        return p ? p->value : 0.0;
    }
    int toInt() const { return rt::toInt(num()); }
    const Number& numberInfo() const
    {
        static const Number none;
        auto p = std::get_if<Number>(&v_);
        return p ? *p : none;
    }
    Date date() const
    {
        auto p = std::get_if<Date>(&v_);
        return p ? *p : Date{};
    }
    bool logical() const
    {
        auto p = std::get_if<bool>(&v_);
        return p ? *p : false;
    }
    const ArrayRef& arrayRef() const
    {
        static const ArrayRef none;
        auto p = std::get_if<ArrayRef>(&v_);
        return p ? *p : none;
    }
    // The array's elements; an empty list for any other kind.
    ValueArray& arr() const
    {
        static ValueArray none;
        auto p = std::get_if<ArrayRef>(&v_);
        if (p && *p)
            return **p;
        none.clear();
        return none;
    }
    std::size_t len() const
    {
        if (isArray())
            return arr().size();
        if (isText())
            return text().size();
        return 0;
    }
    // 1-based element access, as the run time counts; out of range gives nothing.
    Value at(std::size_t i) const
    {
        if (!isArray() || i < 1 || i > arr().size())
            return Value();
        return arr()[i - 1];
    }
    // 1-based element reference; grows the array when needed.
    Value& operator[](std::size_t i)
    {
        auto& a = arr();
        if (a.size() < i)
            a.resize(i);
        return a[i - 1];
    }
    void push(Value v) { arr().push_back(std::move(v)); }

    const CallbackRef& callbackRef() const
    {
        static const CallbackRef none;
        auto p = std::get_if<CallbackRef>(&v_);
        return p ? *p : none;
    }
    const ObjectRef& object() const
    {
        static const ObjectRef none;
        auto p = std::get_if<ObjectRef>(&v_);
        return p ? *p : none;
    }
    template <class T>
    std::shared_ptr<T> as() const
    {
        return std::dynamic_pointer_cast<T>(object());
    }

    // Evaluates a callback; anything that is not a callback answers nothing.
    Value eval(Args& args) const
    {
        auto& c = callbackRef();
        return c && *c ? (*c)(args) : Value();
    }
    template <class... A>
    Value operator()(A&&... a) const
    {
        Args args{Value(std::forward<A>(a))...};
        return eval(args);
    }

    // A deep copy of an array (nested arrays are copied too); other kinds are returned as they are.
    Value copyArray() const
    {
        if (!isArray())
            return *this;
        ValueArray out;
        out.reserve(arr().size());
        for (auto& e : arr())
            out.push_back(e.copyArray());
        return Value(std::move(out));
    }

private:
    std::variant<std::monostate, std::string, Number, Date, bool, ArrayRef, CallbackRef, ObjectRef> v_;
};

}  // namespace rt
