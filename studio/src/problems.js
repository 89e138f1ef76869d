export default {id: 'problems', title: 'Problems', mount(element) { element.textContent = 'Problems'; return {}; }};
