-- Makes the Ardour session that tools/hosts/ardour.sh opens in Ardour's window (run by ardour7-lua):
-- 48 kHz, Dummy backend, one stereo track "Tape" with COUNT Carvello instances of FORMAT (lv2 or
-- vst3) and an x42 plug-in (if SECOND names one) for the host-limitation comparisons.
-- Environment: SESSION_DIR, SESSION_NAME, FORMAT, COUNT, SECOND (optional unique id of an LV2).
local function env(k) local v = os.getenv(k); assert(v and v ~= "", "environment variable " .. k .. " not set"); return v end
local dir, name, fmt, count = env("SESSION_DIR"), env("SESSION_NAME"), env("FORMAT"), tonumber(env("COUNT"))

ARDOUR.config():set_hide_dummy_backend(false)
local be = assert(AudioEngine:set_backend("None (Dummy)", "", ""), "cannot select the Dummy backend")
be:set_device_name("Sine Wave")
be:set_buffer_size(512)

local s = assert(create_session(dir, name, 48000), "create_session failed")
local tl = s:new_audio_track(2, 2, nil, 1, "Tape", ARDOUR.PresentationInfo.max_order, ARDOUR.TrackMode.Normal, true)
assert(tl:size() == 1, "new_audio_track failed")
local track = tl:front()

local ptype = (fmt == "lv2") and ARDOUR.PluginType.LV2 or ARDOUR.PluginType.VST3
local info
for p in ARDOUR.LuaAPI.list_plugins():iter() do
  if p.name == "Carvello" and p.type == ptype then info = p end
end
assert(info, "Ardour does not list Carvello (" .. fmt .. ")")
for i = 1, count do
  local proc = ARDOUR.LuaAPI.new_plugin(s, info.unique_id, ptype, "")
  assert(not proc:isnil(), "new_plugin failed")
  assert(track:add_processor_by_index(proc, i - 1, nil, true) == 0, "add_processor_by_index failed")
end
local second = os.getenv("SECOND")
if second and second ~= "" then
  local proc = ARDOUR.LuaAPI.new_plugin(s, second, ARDOUR.PluginType.LV2, "")
  assert(not proc:isnil(), "cannot make " .. second)
  assert(track:add_processor_by_index(proc, count, nil, true) == 0, "add_processor_by_index failed")
end
-- Input monitoring: the track plays the backend's sine through the plug-ins while the editor opens.
track:monitoring_control():set_value(ARDOUR.MonitorChoice.MonitorInput, PBD.GroupControlDisposition.NoGroup)
s:save_state("", false, false, false, false, false)
print("made " .. dir)
close_session()
