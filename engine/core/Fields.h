/*
 * Builds field lists at compile time. ENGINE_FIELDS, placed inside a record type, expands to a
 * static Fields() that returns a tuple with one Field (name and pointer to member) per listed
 * member. ForEachField unpacks that tuple and hands each entry to a callable, which reaches the
 * value in a record r as r.*(field.member). A member left out of the macro is invisible to code
 * that walks the list.
 */
#pragma once

#include <string_view>
#include <tuple>
#include <utility>

// C++ has no reflection: a record type lists its public fields, in declaration order, once,
// and the JSON mapper, the copy of raw rows and the table tool walk that list.
//
//   struct Row { int INDEX = 0; std::string NAME; ENGINE_FIELDS(Row, INDEX, NAME) };
//
// Each name is checked by the compiler against a real member.

namespace engine {

template <class Owner, class Member>
struct Field {
  using OwnerType = Owner;
  using MemberType = Member;
  // The macros fill this from a string literal, so the view stays valid for the whole run; a
  // direct caller of MakeField must keep its own text alive.
  std::string_view name;
  Member Owner::*member;
};

template <class Owner, class Member>
constexpr Field<Owner, Member> MakeField(std::string_view name, Member Owner::*member) {
  return {name, member};
}

// Asks just that R::Fields() can be called. A record publicly derived from a listed one passes
// too, through the inherited Fields(), and then shows only the base's members.
template <class R>
concept FieldListed = requires { R::Fields(); };

// Calls f(field) for every listed field of R, in order.
template <FieldListed R, class F>
constexpr void ForEachField(F&& f) {
  // The comma fold runs left to right, which keeps the listed order, and it cannot stop early: f
  // has to ignore later calls itself. Field types differ with the member type, so f is normally a
  // generic lambda.
  std::apply([&](auto... field) { (f(field), ...); }, R::Fields());
}

template <FieldListed R>
constexpr std::size_t FieldCount() {
  return std::tuple_size_v<decltype(R::Fields())>;
}

}  // namespace engine

// Forces another scan, so that a preprocessor which passes __VA_ARGS__ on as a single argument
// still splits it at the commas.
#define ENGINE_FIELDS_EXPAND(x) x
#define ENGINE_FIELDS_F1(T, a) ::engine::MakeField(#a, &T::a)
// Each step emits the entry for its first name and hands the rest to the macro one lower, ending
// at F1: F2(Row, INDEX, NAME) gives the entry for INDEX, then F1(Row, NAME).
#define ENGINE_FIELDS_F2(T, a, ...) ENGINE_FIELDS_F1(T, a), ENGINE_FIELDS_EXPAND(ENGINE_FIELDS_F1(T, __VA_ARGS__))
#define ENGINE_FIELDS_F3(T, a, ...) ENGINE_FIELDS_F1(T, a), ENGINE_FIELDS_EXPAND(ENGINE_FIELDS_F2(T, __VA_ARGS__))
#define ENGINE_FIELDS_F4(T, a, ...) ENGINE_FIELDS_F1(T, a), ENGINE_FIELDS_EXPAND(ENGINE_FIELDS_F3(T, __VA_ARGS__))
#define ENGINE_FIELDS_F5(T, a, ...) ENGINE_FIELDS_F1(T, a), ENGINE_FIELDS_EXPAND(ENGINE_FIELDS_F4(T, __VA_ARGS__))
#define ENGINE_FIELDS_F6(T, a, ...) ENGINE_FIELDS_F1(T, a), ENGINE_FIELDS_EXPAND(ENGINE_FIELDS_F5(T, __VA_ARGS__))
#define ENGINE_FIELDS_F7(T, a, ...) ENGINE_FIELDS_F1(T, a), ENGINE_FIELDS_EXPAND(ENGINE_FIELDS_F6(T, __VA_ARGS__))
#define ENGINE_FIELDS_F8(T, a, ...) ENGINE_FIELDS_F1(T, a), ENGINE_FIELDS_EXPAND(ENGINE_FIELDS_F7(T, __VA_ARGS__))
#define ENGINE_FIELDS_F9(T, a, ...) ENGINE_FIELDS_F1(T, a), ENGINE_FIELDS_EXPAND(ENGINE_FIELDS_F8(T, __VA_ARGS__))
#define ENGINE_FIELDS_F10(T, a, ...) ENGINE_FIELDS_F1(T, a), ENGINE_FIELDS_EXPAND(ENGINE_FIELDS_F9(T, __VA_ARGS__))
#define ENGINE_FIELDS_F11(T, a, ...) ENGINE_FIELDS_F1(T, a), ENGINE_FIELDS_EXPAND(ENGINE_FIELDS_F10(T, __VA_ARGS__))
#define ENGINE_FIELDS_F12(T, a, ...) ENGINE_FIELDS_F1(T, a), ENGINE_FIELDS_EXPAND(ENGINE_FIELDS_F11(T, __VA_ARGS__))
#define ENGINE_FIELDS_F13(T, a, ...) ENGINE_FIELDS_F1(T, a), ENGINE_FIELDS_EXPAND(ENGINE_FIELDS_F12(T, __VA_ARGS__))
#define ENGINE_FIELDS_F14(T, a, ...) ENGINE_FIELDS_F1(T, a), ENGINE_FIELDS_EXPAND(ENGINE_FIELDS_F13(T, __VA_ARGS__))
#define ENGINE_FIELDS_F15(T, a, ...) ENGINE_FIELDS_F1(T, a), ENGINE_FIELDS_EXPAND(ENGINE_FIELDS_F14(T, __VA_ARGS__))
#define ENGINE_FIELDS_F16(T, a, ...) ENGINE_FIELDS_F1(T, a), ENGINE_FIELDS_EXPAND(ENGINE_FIELDS_F15(T, __VA_ARGS__))
#define ENGINE_FIELDS_F17(T, a, ...) ENGINE_FIELDS_F1(T, a), ENGINE_FIELDS_EXPAND(ENGINE_FIELDS_F16(T, __VA_ARGS__))
#define ENGINE_FIELDS_F18(T, a, ...) ENGINE_FIELDS_F1(T, a), ENGINE_FIELDS_EXPAND(ENGINE_FIELDS_F17(T, __VA_ARGS__))
#define ENGINE_FIELDS_F19(T, a, ...) ENGINE_FIELDS_F1(T, a), ENGINE_FIELDS_EXPAND(ENGINE_FIELDS_F18(T, __VA_ARGS__))
#define ENGINE_FIELDS_F20(T, a, ...) ENGINE_FIELDS_F1(T, a), ENGINE_FIELDS_EXPAND(ENGINE_FIELDS_F19(T, __VA_ARGS__))
// Yields its 21st argument. With three names in front, F20 sits 4th and F3 lands 21st, so the
// number of names selects the matching macro. Twenty names is the ceiling; raising it takes a new
// F macro, another numbered parameter here and another entry in ENGINE_FIELDS_LIST.
#define ENGINE_FIELDS_PICK(_1, _2, _3, _4, _5, _6, _7, _8, _9, _10, _11, _12, _13, _14, _15, _16, _17, _18, _19, _20, \
                           NAME, ...)                                                                               \
  NAME
#define ENGINE_FIELDS_LIST(T, ...)                                                                                  \
  ENGINE_FIELDS_EXPAND(ENGINE_FIELDS_PICK(__VA_ARGS__, ENGINE_FIELDS_F20, ENGINE_FIELDS_F19, ENGINE_FIELDS_F18,     \
                                          ENGINE_FIELDS_F17, ENGINE_FIELDS_F16, ENGINE_FIELDS_F15, ENGINE_FIELDS_F14, \
                                          ENGINE_FIELDS_F13, ENGINE_FIELDS_F12, ENGINE_FIELDS_F11, ENGINE_FIELDS_F10, \
                                          ENGINE_FIELDS_F9, ENGINE_FIELDS_F8, ENGINE_FIELDS_F7, ENGINE_FIELDS_F6,     \
                                          ENGINE_FIELDS_F5, ENGINE_FIELDS_F4, ENGINE_FIELDS_F3, ENGINE_FIELDS_F2,     \
                                          ENGINE_FIELDS_F1)(T, __VA_ARGS__))

// Declares `static constexpr auto Fields()` listing the given members of T in order.
#define ENGINE_FIELDS(T, ...) \
  static constexpr auto Fields() { return std::tuple{ENGINE_FIELDS_LIST(T, __VA_ARGS__)}; }
