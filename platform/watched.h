#pragma once
// Values the renderer reads are kept in Watched<T> fields. A write that changes the value counts
// one picture change (pictureVersion()), so the shell knows that a frame looks like the last drawn
// one without reading the scene: the draw list is gathered again only when the scene's shape
// changes (Engine::sceneVersion) and a frame is drawn only when one of the two moved.
//
// Reads convert to the value (`float r = tube.radius;`) or go through `->` / get()
// (`text.color->a`, `label.text->empty()`). Writes assign a whole value, or change it in place
// through edit() (`image.color.edit()->a = 0.5f`, `line.points.edit()->push_back(p)`), which
// compares it with the value before once the statement ends. Either way a write of the value
// already there changes nothing.
// The count belongs to the process: one thread runs the engines, and a change in one engine only
// costs another an extra drawn frame.
#include <cstdint>
#include <type_traits>
#include <utility>

namespace qs {

namespace detail {
inline std::uint64_t pictureChanges = 1;
inline std::uint64_t tubeChanges = 1;
}  // namespace detail

// Grows with every change of a value the renderer reads.
inline std::uint64_t pictureVersion() { return detail::pictureChanges; }
inline void notePictureChange() { ++detail::pictureChanges; }

// Grows with every change of what the renderer builds the meshes of tubes shown whole from, and
// with nothing else: a tube's radius, side count and spline shape, a clip range that starts or
// stops showing the whole tube or nothing, the material of a mesh renderer, a move of a tube's
// object or of a parent (platform/splines.h). The renderer keeps those meshes put together per
// material and looks at the tubes again only when this or the scene's shape moved, so a frame
// where only a text, a sprite or the drawn tube's clip changed reads no other tube.
inline std::uint64_t tubeVersion() { return detail::tubeChanges; }
inline void noteTubeChange() { ++detail::tubeChanges; }

// Whether a new value draws the same as the old one; types whose == compares less than what is
// drawn (a material compares by name) overload it.
template <class T>
bool sameValue(const T& a, const T& b) {
    return a == b;
}

// `CountsForTubes`: a change bumps tubeVersion() besides the picture's count (TubeWatched).
template <class T, bool CountsForTubes = false>
class Watched {
public:
    Watched() = default;
    Watched(const T& v) : v_(v) {}
    Watched(T&& v) : v_(std::move(v)) {}
    Watched(const Watched&) = default;
    Watched& operator=(const Watched& o) { return set(o.v_); }
    Watched& operator=(const T& v) { return set(v); }

    operator const T&() const { return v_; }
    const T& get() const { return v_; }
    const T* operator->() const { return &v_; }
    // The value to change in place, until the end of the statement that asked for it.
    class Edit {
    public:
        explicit Edit(Watched& w) : w_(w), before_(w.v_) {}
        ~Edit() {
            if (!sameValue(before_, w_.v_)) noteChange();
        }
        Edit(const Edit&) = delete;
        Edit& operator=(const Edit&) = delete;
        T* operator->() { return &w_.v_; }
        T& operator*() { return w_.v_; }

    private:
        Watched& w_;
        T before_;
    };
    Edit edit() { return Edit(*this); }

    template <class U>
    Watched& operator+=(const U& u) {
        T t = v_;
        t += u;
        return set(t);
    }
    template <class U>
    Watched& operator-=(const U& u) {
        T t = v_;
        t -= u;
        return set(t);
    }
    template <class U>
    Watched& operator*=(const U& u) {
        T t = v_;
        t *= u;
        return set(t);
    }

    // Class values compare as themselves (numbers and enums use the built-in comparisons
    // through the conversion).
    bool operator==(const Watched& o) const requires std::is_class_v<T> { return v_ == o.v_; }
    bool operator==(const T& o) const requires std::is_class_v<T> { return v_ == o; }

    // Lists and strings read as themselves.
    auto begin() const requires requires(const T& v) { v.begin(); } { return v_.begin(); }
    auto end() const requires requires(const T& v) { v.end(); } { return v_.end(); }
    auto size() const requires requires(const T& v) { v.size(); } { return v_.size(); }
    bool empty() const requires requires(const T& v) { v.empty(); } { return v_.empty(); }
    template <class I>
    decltype(auto) operator[](I i) const requires requires(const T& v, I k) { v[k]; } {
        return v_[i];
    }
    // Joins as the value (`"score " + label.text`).
    template <class U>
    friend auto operator+(const U& a, const Watched& b)
        requires std::is_class_v<T> && (!std::is_same_v<U, Watched>) && requires(const U& x, const T& y) { x + y; }
    {
        return a + b.v_;
    }
    template <class U>
    friend auto operator+(const Watched& a, const U& b)
        requires std::is_class_v<T> && (!std::is_same_v<U, Watched>) && requires(const T& x, const U& y) { x + y; }
    {
        return a.v_ + b;
    }
    // Prints as the value where the value prints (test messages, logs).
    template <class Os>
    friend Os& operator<<(Os& os, const Watched& w) requires requires(Os& o, const T& v) { o << v; } {
        os << w.v_;
        return os;
    }

private:
    static void noteChange() {
        notePictureChange();
        if constexpr (CountsForTubes) noteTubeChange();
    }
    Watched& set(const T& v) {
        if (!sameValue(v_, v)) {
            v_ = v;
            noteChange();
        }
        return *this;
    }
    T v_{};
};

// A value tube meshes are built from: a change counts in tubeVersion() too.
template <class T>
using TubeWatched = Watched<T, true>;

}  // namespace qs
