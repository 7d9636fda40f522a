#include <gtest/gtest.h>

#include <string>

#include "platform/CheckBox.h"
#include "platform/Exceptions.h"
#include "platform/Form.h"
#include "platform/Label.h"
#include "platform/FormReader.h"
#include "platform/Timer.h"
#include "support/FakeBackend.h"

// Broken layouts, every kind in one table, are in tests/faults/FormReaderFaultTest.cpp.
namespace {

TEST(ParseStoredLayoutTest, ReadsObjectsPropertiesAndValues) {
  const auto root = ParseStoredLayout(
      "object Form1: TForm1\r\n"
      "  Caption = 'It''s'\n"
      "\n"
      "  Font.Style = [fsBold, fsItalic]\n"
      "  Left = -5\n"
      "  Color = clBtnFace\n"
      "  object Timer1: TTimer\n"
      "    Interval = 100\n"
      "  end\n"
      "end\n");
  EXPECT_EQ(root->name, "Form1");
  EXPECT_EQ(root->class_name, "TForm1");
  ASSERT_EQ(root->properties.size(), 4u);
  EXPECT_EQ(root->properties[0].value.text, "It's");
  EXPECT_EQ(root->properties[1].path, "Font.Style");
  EXPECT_EQ(root->properties[1].value.set, (std::vector<std::string>{"fsBold", "fsItalic"}));
  EXPECT_EQ(root->properties[1].line, 4);
  EXPECT_EQ(root->properties[2].value.integer, -5);
  EXPECT_EQ(root->properties[3].value.kind, StoredValue::Kind::Ident);
  ASSERT_EQ(root->children.size(), 1u);
  EXPECT_EQ(root->children[0]->line, 7);
  EXPECT_EQ(root->children[0]->properties[0].value.integer, 100);
}

// A form class of the tests' own, with one field and one handler.
class TTestForm : public TForm {
 public:
  explicit TTestForm(TComponent* owner);
  TLabel* Label1 = nullptr;
  int ticks = 0;
  int creates = 0;
  void FormCreate(TObject*) { ++creates; }
  void Tick(TObject*) { ++ticks; }
};

const FieldBinding kFields[] = {FieldOf<&TTestForm::Label1>("Label1")};
const MethodBinding kMethods[] = {MethodOf<&TTestForm::FormCreate>("FormCreate"), MethodOf<&TTestForm::Tick>("Tick")};
const TFormClass kTestClass{"TTestForm",
                            "object Test: TTestForm\n"
                            "  Width = 300\n"
                            "  OnCreate = FormCreate\n"
                            "  object Label1: TLabel\n"
                            "    Left = 7\n"
                            "  end\n"
                            "  object Box1: TCheckBox\n"
                            "    Caption = 'Box'\n"
                            "    Checked = True\n"
                            "  end\n"
                            "  object Timer1: TTimer\n"
                            "    Enabled = False\n"
                            "    OnTimer = Tick\n"
                            "    Interval = 50\n"
                            "  end\n"
                            "end\n",
                            kFields, kMethods};

TTestForm::TTestForm(TComponent* owner) : TForm(owner, kTestClass) {}

TEST(ReadFormTest, CreatesObjectsInStoredOrderAndBindsFieldsAndHandlers) {
  FakeApp app;
  auto* form = new TTestForm(&app.application);
  form->Create();
  EXPECT_EQ(form->creates, 1);
  EXPECT_EQ(form->Name(), "Test");
  EXPECT_EQ(form->Width(), 300);
  ASSERT_EQ(form->ComponentCount(), 3);
  EXPECT_EQ(form->Components(0), form->Label1);
  EXPECT_EQ(form->Label1->Name(), "Label1");
  EXPECT_EQ(form->Label1->Left(), 7);
  // A stored control without a caption keeps it empty: loading does not rename captions.
  EXPECT_EQ(form->Label1->Caption(), "");
  EXPECT_EQ(form->Label1->Parent(), form);
  auto* box = dynamic_cast<TCheckBox*>(form->Components(1));
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->Caption(), "Box");
  EXPECT_TRUE(box->Checked());
  auto* timer = dynamic_cast<TTimer*>(form->Components(2));
  ASSERT_NE(timer, nullptr);
  EXPECT_FALSE(timer->Running());  // disabled before its handler came
  EXPECT_EQ(timer->Interval(), 50u);
  timer->SetEnabled(true);
  app.Run(100);
  EXPECT_EQ(form->ticks, 2);
}

// Every row of every class's property table reaches its own setter: each property is stored with a
// value other than its default, and read back.
TEST(ReadFormTest, EveryStoredPropertyReachesItsSetter) {
  FakeApp app;
  auto* form = new TTestForm(&app.application);
  ReadForm(*form,
           "object Test: TTestForm\n"
           "  Left = 11\n  Top = 12\n  Width = 313\n  Height = 214\n  Caption = 'F'\n  Visible = False\n"
           "  Color = clWindow\n  OldCreateOrder = True\n  OnCreate = FormCreate\n  PixelsPerInch = 120\n"
           "  TextHeight = 16\n"
           "  Font.Charset = ANSI_CHARSET\n  Font.Color = 255\n  Font.Height = -13\n  Font.Name = 'Arial'\n"
           "  Font.Style = [fsItalic]\n"
           "  object Label1: TLabel\n    AutoSize = False\n    Left = 5\n    Top = 6\n    Width = 77\n"
           "    Height = 18\n    Caption = 'L'\n    ParentFont = False\n  end\n"
           "  object Box1: TCheckBox\n    Checked = True\n    TabOrder = 3\n  end\n"
           "  object Timer1: TTimer\n    Enabled = False\n    Interval = 250\n    OnTimer = Tick\n"
           "    Left = 104\n    Top = 88\n  end\n"
           "end\n");
  EXPECT_EQ(form->BoundsRect(), (TRect{11, 12, 324, 226}));
  EXPECT_EQ(form->Caption(), "F");
  EXPECT_FALSE(form->Visible());
  EXPECT_EQ(form->Color(), clWindow);
  EXPECT_TRUE(form->OldCreateOrder());
  EXPECT_EQ(form->PixelsPerInch(), 120);
  EXPECT_EQ(form->TextHeight(), 16);
  const TFont font{"Arial", -13, TColor{TColor::System::None, 0xff0000}, TFontStyles{.italic = true},
                   TFontCharset::Ansi};
  EXPECT_EQ(form->Font(), font);
  form->OnCreate()(form);
  EXPECT_EQ(form->creates, 1);

  EXPECT_FALSE(form->Label1->AutoSize());
  EXPECT_EQ(form->Label1->BoundsRect(), (TRect{5, 6, 82, 24}));
  EXPECT_EQ(form->Label1->Caption(), "L");
  EXPECT_FALSE(form->Label1->ParentFont());
  auto* box = dynamic_cast<TCheckBox*>(form->Components(1));
  ASSERT_NE(box, nullptr);
  EXPECT_TRUE(box->Checked());
  EXPECT_EQ(box->TabOrder(), 3);
  auto* timer = dynamic_cast<TTimer*>(form->Components(2));
  ASSERT_NE(timer, nullptr);
  EXPECT_FALSE(timer->Enabled());
  EXPECT_EQ(timer->Interval(), 250u);
  timer->OnTimer()(timer);
  EXPECT_EQ(form->ticks, 1);
  delete form;
}

}  // namespace
