#ifndef PELMORA_INPUT_NUMBER_H
#define PELMORA_INPUT_NUMBER_H

#include <FL/Fl_Group.H>
#include <FL/Fl_Repeat_Button.H>

#include <cstddef>
#include <type_traits>

// A field for numbers of type T between decrement and increment arrows;
// every change is clamped to min..max and rewritten before the user's
// callback runs. The kinds of number differ only in how they read and write
// the text.
template <typename T, class Field> class InputNumber : public Fl_Group {
public:
  T min;
  T max;
  Fl_Group *group;
  Field *input;
  Fl_Repeat_Button *dec;
  Fl_Repeat_Button *inc;
  Fl_Callback *cb;

  const char *value();
  void value(const char *text);
  void maximum_size(int size);
  // Centres label and field together in the placement group.
  void center();

  // Called by the field and both arrows with this input as data; the user's
  // callback gets the sender and the input.
  static void change(Fl_Widget *sender, void *data);

protected:
  InputNumber(Fl_Group *g, int x, int y, int w, int h, const char *label,
              Fl_Callback *cb, T min, T max);

private:
  // Whole numbers step in a wider type, so a step from the limits of T
  // cannot overflow.
  using Wide = std::conditional_t<std::is_integral<T>::value, long long, T>;

  virtual T parse(const char *text) const = 0;
  virtual void format(char *buf, std::size_t size, T v) const = 0;
};

#endif
