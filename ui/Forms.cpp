#include "Forms.h"

TForms CreateForms()
{
    TForms forms;
    forms.Form1 = std::make_unique<TForm1>();
    forms.Form3 = std::make_unique<TForm3>(forms.Form1.get());
    forms.Form2 = std::make_unique<TForm2>(forms.Form1.get());
    forms.Form1->Form3 = forms.Form3.get();
    forms.Form1->Form2 = forms.Form2.get();
    return forms;
}
