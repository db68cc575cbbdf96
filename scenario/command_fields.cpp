// The one rule that splits a command line at commas, decimal numbers in
// fields, and texts cut to fit their field.
#include <climits>

#include "scenario/scenario.h"

namespace {

bool IsBlank(char byte) { return byte == ' ' || (byte >= 9 && byte <= 13); }

bool IsShiftJisLead(unsigned char byte) { return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC); }

}  // namespace

// The byte after a separating comma is copied before any test, even a comma.
// The last field takes the rest of the line, commas and all; a field keeps
// the bytes that fit and reads on to the next separating comma.
int SplitCommandFields(const char* line, char* fields, int count, int size) {
  for (int i = 0; i < count; ++i) fields[i * size] = '\0';
  int field = 0;
  int column = 0;
  const char* read = line;
  while (*read != '\0') {
    if (column < size - 1) fields[field * size + column++] = *read;
    ++read;
    if (*read == ',' && field + 1 < count) {
      fields[field * size + column] = '\0';
      ++read;
      ++field;
      column = 0;
    }
  }
  fields[field * size + column] = '\0';
  return field;
}

// Values beyond the range of an int stop at its nearest bound.
int ParseDecimal(const char* text) {
  while (IsBlank(*text)) ++text;
  bool negative = *text == '-';
  if (*text == '-' || *text == '+') ++text;
  long long value = 0;
  for (; *text >= '0' && *text <= '9'; ++text) {
    if (value <= static_cast<long long>(INT_MAX) + 1) value = value * 10 + (*text - '0');
  }
  if (negative) value = -value;
  if (value > INT_MAX) return INT_MAX;
  if (value < INT_MIN) return INT_MIN;
  return static_cast<int>(value);
}

// Never splits a two-byte character: a lead byte whose pair would not fit
// is left out with it.
void CopyTextToField(char* field, int size, const char* text) {
  int length = 0;
  while (text[length] != '\0') {
    int step = IsShiftJisLead(static_cast<unsigned char>(text[length])) && text[length + 1] != '\0' ? 2 : 1;
    if (length + step > size - 1) break;
    for (int i = 0; i < step; ++i, ++length) field[length] = text[length];
  }
  field[length] = '\0';
}
