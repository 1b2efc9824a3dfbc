# Every record verb of the tool beside the library's own getters: what `describe` reads from
# the item rows against the store calls the getter makes (the host's call journal).
set(TOOL ${CMAKE_SOURCE_DIR}/tools/phonesetting)
target_sources(${AREA} PRIVATE
  ${TOOL}/command/Command.cpp ${TOOL}/output/Json.cpp ${TOOL}/output/JsonForms.cpp
  ${TOOL}/output/Secrets.cpp ${TOOL}/output/ShownText.cpp ${TOOL}/verbs/Describe.cpp
  ${TOOL}/records/Records.cpp ${TOOL}/records/Description.cpp ${TOOL}/records/Lists.cpp
  ${TOOL}/records/SecretRecords.cpp ${TOOL}/records/DoorSecrets.cpp ${TOOL}/input/SecretInput.cpp
  ${TOOL}/records/Account.cpp ${TOOL}/records/Door.cpp ${TOOL}/records/General.cpp
  ${TOOL}/records/Keys.cpp ${TOOL}/records/Network.cpp ${TOOL}/records/Preferences.cpp)
