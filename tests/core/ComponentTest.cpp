#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "platform/controls/CheckBox.h"
#include "platform/objects/PartPools.h"
#include "platform/controls/Control.h"
#include "platform/objects/Exceptions.h"
#include "platform/controls/Form.h"
#include "platform/controls/Label.h"
#include "platform/objects/NameIndex.h"
#include "platform/objects/RunTime.h"
#include "platform/timers/Timer.h"
#include "support/FakeBackend.h"

namespace {

// Writes its label into a log when it goes, and may free another component on its way out; as a
// plain component or as a windowless control of a form.
template <class Base>
class Logging : public Base {
 public:
  Logging(TComponent* owner, std::string label, std::vector<std::string>& log)
      : Base(owner), label_(std::move(label)), log_(log) {}
  ~Logging() override {
    log_.push_back(label_);
    delete victim;
  }
  TComponent* victim = nullptr;

 private:
  std::string label_;
  std::vector<std::string>& log_;
};
using Probe = Logging<TComponent>;
using ProbeLabel = Logging<TLabel>;

const TFormClass kPlainForm{"TForm", "", {}, {}};

std::vector<TComponent*> ListOf(const TComponent& owner) {
  std::vector<TComponent*> list;
  for (int i = 0; i < owner.ComponentCount(); ++i) list.push_back(owner.Components(i));
  return list;
}

TEST(ComponentTest, OwnerListsComponentsInJoinOrderAndFreesThemNewestFirst) {
  std::vector<std::string> log;
  {
    const auto owner_made = std::make_unique<TComponent>(nullptr);
    TComponent& owner = *owner_made;
    EXPECT_EQ(owner.ComponentCount(), 0);
    auto* a = new Probe(&owner, "a", log);
    auto* b = new Probe(&owner, "b", log);
    auto* c = new Probe(&owner, "c", log);
    EXPECT_EQ(ListOf(owner), (std::vector<TComponent*>{a, b, c}));
    EXPECT_EQ(a->Owner(), &owner);
    EXPECT_THROW(owner.Components(3), Exception);
    EXPECT_THROW(owner.Components(-1), Exception);

    // Freeing one from the middle closes the gap and keeps the order of the rest.
    delete b;
    EXPECT_EQ(ListOf(owner), (std::vector<TComponent*>{a, c}));
    auto* d = new Probe(&owner, "d", log);
    EXPECT_EQ(ListOf(owner), (std::vector<TComponent*>{a, c, d}));
  }
  EXPECT_EQ(log, (std::vector<std::string>{"b", "d", "c", "a"}));
}

TEST(ComponentTest, DestructorThatFreesASiblingFreesEachOnce) {
  std::vector<std::string> log;
  {
    const auto owner_made = std::make_unique<TComponent>(nullptr);
    TComponent& owner = *owner_made;
    auto* a = new Probe(&owner, "a", log);
    auto* b = new Probe(&owner, "b", log);
    b->SetName("B");
    auto* c = new Probe(&owner, "c", log);
    auto* d = new Probe(&owner, "d", log);
    d->victim = b;  // d goes first and takes b, an older sibling, with it
    c->victim = a;
  }
  // A double free or a use of a freed slot shows under the sanitizers.
  EXPECT_EQ(log, (std::vector<std::string>{"d", "b", "c", "a"}));
}

TEST(ComponentTest, ControlThatFreesASiblingControlOnItsFormFreesEachOnce) {
  FakeApp app;
  std::vector<std::string> log;
  auto* form = new TForm(&app.application, kPlainForm);
  auto* first = new ProbeLabel(form, "first", log);
  auto* second = new ProbeLabel(form, "second", log);
  auto* third = new ProbeLabel(form, "third", log);
  for (TControl* control : {static_cast<TControl*>(first), static_cast<TControl*>(second), static_cast<TControl*>(third)}) {
    control->SetParent(form);
  }
  first->victim = third;  // a newer sibling, still on the form
  third->SetName("Third");
  delete form;
  EXPECT_EQ(log, (std::vector<std::string>{"first", "third", "second"}));
}

TEST(ComponentTest, NamesMustBeIdentifiers) {
  struct Row {
    const char* name;
    bool valid;
  };
  const Row rows[] = {
      {"A", true},      {"_", true},          {"a1", true},         {"Label1", true}, {"MojaLabela2", true},
      {"_9_x", true},   {"1a", false},        {"a b", false},       {"a-b", false},   {"a.b", false},
      {" a", false},    {"a\xc4\x8d", false}, {"\xc4\x8d", false},  {"a$", false},
  };
  for (const Row& row : rows) {
    const auto owner_made = std::make_unique<TComponent>(nullptr);
    TComponent& owner = *owner_made;
    auto* component = new TComponent(&owner);
    EXPECT_EQ(IsValidIdent(row.name), row.valid) << row.name;
    if (row.valid) {
      EXPECT_NO_THROW(component->SetName(row.name)) << row.name;
      EXPECT_EQ(component->Name(), row.name);
    } else {
      EXPECT_THROW(component->SetName(row.name), EComponentError) << row.name;
      EXPECT_EQ(component->Name(), "");
    }
  }
}

TEST(ComponentTest, NamesAreUniqueAmongSiblingsInAnyLetterCase) {
  const auto owner_made = std::make_unique<TComponent>(nullptr);
  TComponent& owner = *owner_made;
  auto* first = new TComponent(&owner);
  auto* second = new TComponent(&owner);
  first->SetName("Label1");

  struct Row {
    const char* name;
    bool accepted;
  };
  const Row rows[] = {{"Label1", false}, {"LABEL1", false}, {"label1", false}, {"Label10", true}, {"Label", true}};
  for (const Row& row : rows) {
    if (row.accepted) {
      EXPECT_NO_THROW(second->SetName(row.name)) << row.name;
    } else {
      EXPECT_THROW(second->SetName(row.name), EComponentError) << row.name;
    }
  }
  EXPECT_EQ(second->Name(), "Label");
  EXPECT_EQ(owner.FindComponent("lAbEl1"), first);

  // A component may change the case of its own name; the old spelling is then free.
  first->SetName("LABEL1");
  EXPECT_EQ(first->Name(), "LABEL1");
  first->SetName("Other");
  EXPECT_EQ(owner.FindComponent("label1"), nullptr);
  EXPECT_NO_THROW(second->SetName("label1"));

  // A freed component's name is free again, and the components of another owner do not count.
  delete second;
  auto* third = new TComponent(&owner);
  EXPECT_NO_THROW(third->SetName("Label1"));
  const auto other_owner_made = std::make_unique<TComponent>(nullptr);
  TComponent& other_owner = *other_owner_made;
  EXPECT_NO_THROW((new TComponent(&other_owner))->SetName("Label1"));

  // Clearing a name frees it; an empty name is never looked up.
  third->SetName("");
  EXPECT_EQ(owner.FindComponent("Label1"), nullptr);
  EXPECT_EQ(owner.FindComponent(""), nullptr);
}

TEST(ComponentTest, ManyNamesStayFindable) {
  // Enough entries to make the index grow several times, with tombstones from renames between.
  const auto owner_made = std::make_unique<TComponent>(nullptr);
  TComponent& owner = *owner_made;
  std::vector<TComponent*> components;
  for (int i = 0; i < 3000; ++i) {
    auto* component = new TComponent(&owner);
    component->SetName("C" + std::to_string(i));
    if (i % 3 == 0) component->SetName("R" + std::to_string(i));
    components.push_back(component);
  }
  for (int i = 0; i < 3000; i += 7) {
    const std::string name = (i % 3 == 0 ? "r" : "c") + std::to_string(i);
    EXPECT_EQ(owner.FindComponent(name), components[static_cast<std::size_t>(i)]) << name;
  }
  EXPECT_EQ(owner.FindComponent("C3"), nullptr);
}

TEST(ComponentTest, NamesStayFindableAfterComponentsLeaveTheMiddleOfTheList) {
  // The index refers to places in the owner's list, which move when a component leaves it.
  const auto owner_made = std::make_unique<TComponent>(nullptr);
  TComponent& owner = *owner_made;
  std::vector<TComponent*> components;
  for (int i = 0; i < 40; ++i) {
    components.push_back(new TComponent(&owner));
    if (i % 4 != 1) components.back()->SetName("N" + std::to_string(i));
  }
  for (int i : {30, 20, 10, 1, 0}) delete std::exchange(components[static_cast<std::size_t>(i)], nullptr);
  EXPECT_EQ(owner.ComponentCount(), 35);
  for (int i = 0; i < 40; ++i) {
    const std::string name = "n" + std::to_string(i);
    TComponent* expected = i % 4 != 1 ? components[static_cast<std::size_t>(i)] : nullptr;
    EXPECT_EQ(owner.FindComponent(name), expected) << name;
  }
  components[39]->SetName("Last");
  EXPECT_EQ(owner.FindComponent("LAST"), components[39]);
  EXPECT_EQ(owner.FindComponent("N39"), nullptr);
}

// The check of the name index's invariant is not idle: a list that moved without telling the index is
// caught at the next renumbering.
TEST(NameIndexDeathTest, AListThatMovedBehindTheIndexIsCaught) {
#ifndef SATOVI_CHECK_INVARIANTS
  GTEST_SKIP() << "built without SATOVI_CHECK_INVARIANTS";
#endif
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const auto misuse = [] {
    const auto a_made = std::make_unique<TComponent>(nullptr);
    TComponent& a = *a_made;
    const auto b_made = std::make_unique<TComponent>(nullptr);
    TComponent& b = *b_made;
    const auto c_made = std::make_unique<TComponent>(nullptr);
    TComponent& c = *c_made;
    a.SetName("A");
    b.SetName("B");
    c.SetName("C");
    std::vector<TComponent*> list{&a, &b, &c};
    NameIndex index(list);
    for (std::size_t i = 0; i < list.size(); ++i) index.Insert(i);
    list.erase(list.begin());  // without Erase first
    index.Removed(0);
  };
  EXPECT_DEATH(misuse(), "name index: ");
}

TEST(ComponentTest, RenamingAControlWhoseCaptionIsItsNameRenamesTheCaption) {
  struct Row {
    const char* caption;
    const char* old_name;
    const char* new_name;
    const char* expected_caption;
  };
  const Row rows[] = {
      {"", "", "MojaLabela2", "MojaLabela2"},  // a fresh control
      {"Button1", "Button1", "Ok", "Ok"},
      {"Text", "", "Named", "Text"},
      {"button1", "Button1", "Ok", "button1"},  // the comparison is exact
      {"Button1", "Button1", "", ""},
  };
  for (const Row& row : rows) {
    const auto owner_made = std::make_unique<TComponent>(nullptr);
    TComponent& owner = *owner_made;
    auto* control = new TControl(&owner);
    control->SetName(row.old_name);
    control->SetCaption(row.caption);
    control->SetName(row.new_name);
    EXPECT_EQ(control->Caption(), row.expected_caption) << row.caption << " / " << row.new_name;
  }
}

// A component keeps its name in its object part's slot, which only parts made by new have: one made
// on the stack is refused before it joins an owner, and a component made while the arguments of
// another's constructor are evaluated is still found as made by new.
TEST(ComponentTest, AComponentIsMadeWithNew) {
  const auto owner = std::make_unique<TComponent>(nullptr);
  EXPECT_THROW(TComponent on_stack(owner.get()), std::logic_error);
  EXPECT_EQ(owner->ComponentCount(), 0);

  auto* outer = new TComponent(new TComponent(owner.get()));
  outer->SetName("Outer");
  ASSERT_EQ(owner->ComponentCount(), 1);
  EXPECT_EQ(outer->Owner(), owner->Components(0));
  EXPECT_EQ(owner->Components(0)->FindComponent("outer"), outer);
  EXPECT_EQ(outer->Name(), "Outer");
}

TEST(ComponentTest, FreeingThousandsOfComponentsLeavesNothing) {
  // The pools outlive every component, so the sanitizer cannot see a part left in them: their live
  // counts must come back to where they started. Every class with a part of its own is among them.
  const std::size_t objects_before = component_objects::LiveCount();
  const std::size_t fields_before = component_fields::LiveCount();
  std::vector<std::string> log;
  struct Handler {
    void Tick(TObject*) {}
  } handler;
  {
    FakeApp app;
    auto* form = new TForm(&app.application, kPlainForm);
    for (int i = 0; i < 5000; ++i) {
      auto* child = new TComponent(form);
      child->SetName("N" + std::to_string(i));
      new TComponent(child);
      (new TLabel(form))->SetParent(form);
      auto* timer = new TTimer(form);
      timer->SetOnTimer(TNotifyEvent::Bind<&Handler::Tick>(&handler));
      ASSERT_TRUE(timer->Running());
    }
    new TCheckBox(form);
    new Probe(form, "last", log);
    EXPECT_EQ(form->ComponentCount(), 15002);
    EXPECT_GT(component_objects::LiveCount(), objects_before + 20000);
  }
  EXPECT_EQ(log, std::vector<std::string>{"last"});
  EXPECT_EQ(component_objects::LiveCount(), objects_before);
  EXPECT_EQ(component_fields::LiveCount(), fields_before);
}

// A class with a field part of its own per N, each a kind of its own, holding a string so that a part
// destroyed as the wrong kind would show.
template <int N>
class TKindOf : public TComponent {
 public:
  explicit TKindOf(TComponent* owner) : TComponent(owner, MakeFields<Fields>()) {
    fields().text.assign("part of kind " + std::to_string(N) + ", long enough to live on the heap");
  }
  std::string_view Text() const { return fields().text.view(); }

 private:
  struct Fields : TComponent::Fields {
    String text;
  };
  Fields& fields() const { return static_cast<Fields&>(TComponent::fields()); }
};

template <int... N>
std::vector<TComponent* (*)(TComponent*)> MakersOf(std::integer_sequence<int, N...>) {
  return {[](TComponent* owner) -> TComponent* { return new TKindOf<N>(owner); }...};
}

// Many classes with parts of their own start: the first 256 kinds that the kind byte holds, then
// a refusal that the program can show, and the classes numbered before go on.
TEST(ComponentTest, ClassesWithPartsOfTheirOwnAreNumberedUntilTheKindByteIsFullThenRefused) {
  const auto makers = MakersOf(std::make_integer_sequence<int, 300>());
  const auto owner_made = std::make_unique<TComponent>(nullptr);
  TComponent& owner = *owner_made;
  std::size_t made = 0;
  std::string refusal;
  for (auto make : makers) {
    try {
      make(&owner);
      ++made;
    } catch (const EOutOfResources& error) {
      refusal = error.what();
      break;
    }
  }
  // This process has numbered a few kinds of its own already (a component's, say).
  EXPECT_GT(made, 250u);
  EXPECT_LE(made, 256u);
  EXPECT_EQ(refusal, "Too many component classes with state of their own");
  // The refused class stays refused; the earlier ones are made and freed as what they are.
  EXPECT_THROW(makers[made](&owner), EOutOfResources);
  auto* again = static_cast<TKindOf<17>*>(makers[17](&owner));
  EXPECT_EQ(again->Text(), "part of kind 17, long enough to live on the heap");
  EXPECT_EQ(owner.ComponentCount(), static_cast<int>(made) + 1);
}

}  // namespace
