#include "FormReader.h"

#include "platform/objects/ComponentClass.h"
#include "platform/controls/Control.h"
#include "platform/objects/Exceptions.h"
#include "platform/controls/Form.h"
#include "PropertyTable.h"

namespace {

// The handlers of the form being read: the methods in its class's table.
class FormHandlers final : public StoredHandlers {
 public:
  explicit FormHandlers(TForm& form) : form_(form) {}
  TNotifyEvent Handler(std::string_view name, int line, std::string_view path) const override {
    for (const MethodBinding& method : form_.FormClass().methods) {
      if (method.name == name) return method.bind(form_);
    }
    throw ELayoutError(line, "unknown handler " + std::string(name) + " for " + std::string(path));
  }

 private:
  TForm& form_;
};

// Gives the object its stored properties in the order in which they are stored, each through its
// class's table (set). An error of the class layer, such as a refused timer, names the line that
// caused it.
template <class T>
void SetProperties(T& object, bool (*set)(T&, const StoredProperty&, const StoredHandlers&), std::string_view class_name,
                   const StoredObject& stored, const StoredHandlers& handlers) {
  for (const StoredProperty& property : stored.properties) {
    bool known = false;
    try {
      known = set(object, property, handlers);
    } catch (const ELayoutError&) {
      throw;
    } catch (const Exception& error) {
      throw ELayoutError(property.line, error.what());
    }
    if (!known) {
      throw ELayoutError(property.line, "unknown property " + property.path + " of " + std::string(class_name));
    }
  }
}

void NameComponent(TComponent& component, const StoredObject& object) {
  try {
    component.SetName(object.name);
  } catch (const Exception& error) {
    throw ELayoutError(object.line, error.what());
  }
}

// Creates a component of the class with the form as owner, names it, binds the form class's field
// of its name, makes a control a child of the form, and gives it its stored properties.
void CreateComponent(TForm& form, const ComponentClass& component_class, const StoredObject& stored,
                     const StoredHandlers& handlers) {
  TComponent* component = component_class.create(&form);
  NameComponent(*component, stored);
  for (const FieldBinding& field : form.FormClass().fields) {
    if (field.name == stored.name && !field.bind(form, component)) {
      throw ELayoutError(stored.line, "field " + stored.name + " is not of class " + stored.class_name);
    }
  }
  if (auto* control = dynamic_cast<TControl*>(component)) control->SetParent(&form);
  SetProperties(*component, component_class.set_property, stored.class_name, stored, handlers);
}

}  // namespace

void ReadForm(TForm& form, std::string_view text) {
  const std::unique_ptr<StoredObject> root = ParseStoredLayout(text);
  const TFormClass& form_class = form.FormClass();
  if (root->class_name != form_class.name) {
    throw ELayoutError(root->line, "the layout is of class " + root->class_name + ", not " + std::string(form_class.name));
  }
  const FormHandlers handlers(form);
  NameComponent(form, *root);
  SetProperties(form, &TForm::SetStoredProperty, form_class.name, *root, handlers);

  for (const auto& child : root->children) {
    const ComponentClass* component_class = ComponentClass::Find(child->class_name);
    if (component_class == nullptr) throw ELayoutError(child->line, "unknown class " + child->class_name);
    CreateComponent(form, *component_class, *child, handlers);
  }
}

void LoadForm(TForm& form) {
  form.SetLoading(true);
  try {
    ReadForm(form, form.FormClass().layout);
  } catch (...) {
    form.SetLoading(false);
    throw;
  }
  form.Loaded();
  form.SetLoading(false);
  form.DoCreate();
}
