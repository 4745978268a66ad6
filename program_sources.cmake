# The program's sources by subsystem folder; app/main.cpp, the entry, is
# the executable's own.
set(pyrelux_program_sources
  platform/lcg_rand.cpp
  platform/perf_counter.cpp
  platform/x_error_guard.cpp
  platform/x_property.cpp
  platform/x_request_trap.cpp
  platform/x_window_shown.cpp
  platform/x_window_tree.cpp

  app/frame_clock.cpp
  app/frame_driver.cpp
  app/settings.cpp
  app/view.cpp
  app/window.cpp
  app/glut_window_system.cpp
  app/host.cpp
  app/main_loop.cpp
  app/saver_host.cpp
  app/saver_options.cpp
  app/text_scale.cpp
  app/window_manager_watch.cpp
  app/window_mode.cpp
  app/window_visibility.cpp

  osc/oscillators.cpp
  osc/random.cpp

  particles/particle_billboards.cpp
  particles/particle_motion.cpp
  particles/particle_system.cpp

  textures/blob_texture.cpp
  textures/bmp_decode.cpp
  textures/bmp_texture.cpp
  textures/texture_loading.cpp
  textures/texture_table.cpp
  textures/unread_images.cpp

  scene/camera.cpp
  scene/composition.cpp
  scene/lighting.cpp
  scene/sphere.cpp
  scene/starfield.cpp

  ui/help_screen.cpp
  ui/keyboard.cpp
  ui/status_overlays.cpp
  ui/text_overlay.cpp
)
