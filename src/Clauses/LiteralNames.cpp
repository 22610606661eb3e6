// Laying out the blocks that LiteralNames (Text.h) reads.
#include <charconv>
#include <cstring>

#include "Clauses/Text.h"

namespace tolvane {

void LiteralNames::layOut(std::span<const Variable> variables, std::string& slots, std::string& longNames) {
  // Two spare slots: copies of kSlack bytes may run past the last name.
  slots.assign((variables.size() + 2) * kSlotSize, '\0');
  longNames.clear();
  for (std::size_t v = 0; v < variables.size(); ++v) {
    char name[32] = {'~', 'p', '_'};
    const auto end = std::to_chars(name + 3, name + sizeof name, variables[v].number).ptr;
    const auto length = static_cast<std::size_t>(end - name);
    char* slot = slots.data() + v * kSlotSize;
    if (length < kSlotSize) {
      std::memcpy(slot, name, length);
      slot[kSlotSize - 1] = static_cast<char>(length);
    } else {
      const std::uint64_t offset = longNames.size();
      longNames.append(name, length);
      std::memcpy(slot, &offset, sizeof offset);
      slot[8] = static_cast<char>(length);
      slot[kSlotSize - 1] = static_cast<char>(kLongName);
    }
  }
  longNames.append(kSlack, '\0');
}

}  // namespace tolvane
