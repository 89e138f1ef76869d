export default {id: 'map', title: 'Map', mount(element) { element.textContent = 'Map'; return {}; }};
