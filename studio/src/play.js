// The play pane (a stand-in until the engine's pane comes): says where the game will play.
export function mountPlay(element, studio) {
  element.textContent = 'The play pane is not part of this build.';
  return {rebuilt() {}, playFrom() {}, keepAsTest() {}};
}
