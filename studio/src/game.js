export default {id: 'game', title: 'Game', mount(element) { element.textContent = 'Game'; return {}; }};
